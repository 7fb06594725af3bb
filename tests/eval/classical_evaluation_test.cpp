// The classical evaluation: class weights for both sides, the positional sum and the rounding,
// and the learned weight set read through the same code.
#include <gtest/gtest.h>

#include <memory>

#include "board/board.h"
#include "board/board_check.h"
#include "eval/evaluator.h"

namespace tarvin {
namespace {

class ClassicalEvaluation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparePatternTables(); }
};

TEST_F(ClassicalEvaluation, FirstStoneOnTheCentre) {
  struct Case {
    int size;
    bool colour1ToMove;
    int expected;
  };
  // A lone stone changes no class; its value is the positional bonus plus four open lines of
  // 142, times 7: 806 + 3976 on 15 x 15, 630 + 3976 on 20 x 20.
  const Case cases[] = {{15, false, -597}, {20, false, -575}, {15, true, 597}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto b = std::make_unique<Board>(c.size, c.size);
    EXPECT_EQ(evaluate(*b, EvaluationKind::Standard), 0);
    b->makeMove(Move::at(c.size / 2, c.size / 2, Content::Colour1));
    b->setToMove(c.colour1ToMove ? Colour::One : Colour::Two);
    EXPECT_EQ(evaluate(*b, EvaluationKind::Standard), c.expected);
  }
}

// Class counts and the positional sum written straight into the record, to pin each weight
// and the rounding toward zero.
TEST_F(ClassicalEvaluation, WeightsAndRounding) {
  struct Case {
    bool colour1ToMove;
    int cls;   // class counted once more for colour 1
    int cls2;  // class counted once more for colour 2
    int evalSum;
    int expected;
  };
  const Case cases[] = {
      {true, 0, 0, -7, 0},          // -28 / 32 rounds toward zero
      {true, 0, 0, -8, -1},
      {false, 0, 0, 7, 0},
      {false, 0, 0, -8, 1},
      {true, ClassThreePlus, 0, 0, 1050 * 4 / 32},
      {true, ClassFivePoint, 0, 0, 2419 * 4 / 32},
      {false, ClassFivePoint, 0, 0, -(576 * 4 / 32)},
      {true, 0, ClassThree, 0, -(170 * 4 / 32)},
      {false, 0, ClassFourFour, 0, 1612 * 4 / 32},
      {false, ClassFourThree, ClassFour, 100, -((360 - 840 + 100) * 4 / 32)},
      {true, ClassFourPlus, ClassThreeThree, -5, (1176 - 330 - 5) * 4 / 32},
      {true, ClassFive, ClassOdd, 0, 0},  // classes 0, 1 and 10 carry no weight
      {false, ClassOdd, ClassFive, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.colour1ToMove << " " << c.cls << " " << c.cls2 << " "
                                      << c.evalSum);
    auto b = std::make_unique<Board>(15, 15);
    PlyRecord& ply = BoardTestAccess::record(*b);
    ++ply.classCount[0][c.cls];
    ++ply.classCount[1][c.cls2];
    ply.evalSum = c.evalSum;
    b->setToMove(c.colour1ToMove ? Colour::One : Colour::Two);
    EXPECT_EQ(evaluate(*b, EvaluationKind::Standard), c.expected);
  }
}

// The learned set: sixteenths of a weight unit, a positional factor of its own and the value
// bytes left out, rounded toward zero from either side.
TEST_F(ClassicalEvaluation, LearnedWeightsAndRounding) {
  struct Case {
    bool colour1ToMove;
    int cls;
    int cls2;
    int evalSum;
    int valueSum;
    int expected;
  };
  const ClassicalWeights& w = LearnedWeights;
  const int mover = w.mover[ClassFivePoint - ClassThreePlus];
  const int waiter = w.waiter[ClassThree - ClassThreePlus];
  // With the value bytes left out, only evalSum - 7 x valueSum counts.
  const Case cases[] = {
      {true, ClassFivePoint, 0, 0, 0, 16 * mover / 128},
      {false, 0, ClassFivePoint, 0, 0, 16 * mover / 128},
      {true, 0, ClassThree, 0, 0, -(16 * waiter / 128)},
      {true, 0, 0, 7 * 100, 100, 0},
      {true, 0, 0, 100, 0, w.positionalFactor * 100 / 128},
      {false, 0, 0, 100, 0, -(w.positionalFactor * 100 / 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.colour1ToMove << " " << c.cls << " " << c.cls2 << " "
                                      << c.evalSum << " " << c.valueSum);
    auto b = std::make_unique<Board>(15, 15);
    PlyRecord& ply = BoardTestAccess::record(*b);
    ++ply.classCount[0][c.cls];
    ++ply.classCount[1][c.cls2];
    ply.evalSum = c.evalSum;
    ply.valueSum = c.valueSum;
    b->setToMove(c.colour1ToMove ? Colour::One : Colour::Two);
    EXPECT_EQ(evaluate(*b, EvaluationKind::Learned), c.expected);
  }
}

}  // namespace
}  // namespace tarvin
