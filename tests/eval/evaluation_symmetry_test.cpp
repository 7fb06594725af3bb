// Every evaluation: the same value for a position whatever its colours (and, but for the
// standard set's value bytes, however it is turned or mirrored), and values that follow the
// stones through moves and take-backs.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/evaluator.h"

namespace tarvin {
namespace {

class EvaluationSymmetry : public ::testing::TestWithParam<EvaluationKind> {
 protected:
  static void SetUpTestSuite() { preparePatternTables(); }
};

// Random stones of alternating colours near the centre, none making a five.
std::vector<Move> randomStones(int size, int count, std::mt19937& rng) {
  auto b = std::make_unique<Board>(size, size);
  std::vector<Move> moves;
  std::uniform_int_distribution<int> near(size / 2 - 4, size / 2 + 4);
  while (static_cast<int>(moves.size()) < count) {
    const Move m = Move::at(near(rng), near(rng), contentOf(b->toMove()));
    if (!b->isEmpty(m.point())) continue;
    b->makeMove(m);
    if (b->hasFive()) {
      b->undoMove(m);
      continue;
    }
    moves.push_back(m);
  }
  return moves;
}

// One of the eight turns and mirrors of a square board, k = 0 .. 7.
Move transformed(Move m, int k, int size) {
  int x = m.x(), y = m.y();
  const int last = size - 1;
  if (k & 1) x = last - x;
  if (k & 2) y = last - y;
  if (k & 4) std::swap(x, y);
  return Move::at(x, y, m.content());
}

std::unique_ptr<Board> played(int size, const std::vector<Move>& moves, int k, bool swapColours) {
  auto b = std::make_unique<Board>(size, size);
  for (Move m : moves) {
    const Move t = transformed(m, k, size);
    b->makeMove(swapColours ? Move::stone(~t.colour(), t.point()) : t);
  }
  return b;
}

TEST_P(EvaluationSymmetry, SameForEveryTurnMirrorAndColourSwap) {
  const EvaluationKind kind = GetParam();
  // The value bytes, which the standard set counts, are not quite the same for a window and its
  // mirror image: that set is held to the colour swap alone.
  const int turns = kind == EvaluationKind::Standard ? 1 : 8;
  std::mt19937 rng(28);
  for (int size : {15, 20}) {
    for (int game = 0; game < 20; ++game) {
      const std::vector<Move> moves = randomStones(size, 6 + game % 12, rng);
      const int expected = evaluate(*played(size, moves, 0, false), kind);
      for (int k = 0; k < turns; ++k)
        for (bool swap : {false, true}) {
          // The side to move is the colour after the last stone in every copy, so a colour swap
          // hands the move to the swapped colour: the value is the same for the side to move.
          EXPECT_EQ(evaluate(*played(size, moves, k, swap), kind), expected)
              << "size " << size << " game " << game << " turn " << k << " swap " << swap;
        }
    }
  }
}

// After every move and take-back of random games, the positional part of the sums is that of the
// stones on the board counted afresh, and the value equals that of the same stones replayed on a
// new board.
TEST_P(EvaluationSymmetry, ValuesFollowMovesAndTakeBacks) {
  const EvaluationKind kind = GetParam();
  std::mt19937 rng(7);
  for (int size : {9, 15, 20}) {
    auto b = std::make_unique<Board>(size, size);
    std::vector<Move> played;
    for (int step = 0; step < 300; ++step) {
      const bool takeBack = !played.empty() && rng() % 3 == 0;
      if (takeBack) {
        b->undoMove(played.back());
        played.pop_back();
      } else {
        const Move m = Move::at(static_cast<int>(rng() % static_cast<unsigned>(size)),
                              static_cast<int>(rng() % static_cast<unsigned>(size)),
                              contentOf(b->toMove()));
        if (!b->isEmpty(m.point())) continue;
        b->makeMove(m);
        played.push_back(m);
      }
      int32_t positional = 0;
      for (Move m : played)
        positional += m.content() == Content::Colour1 ? b->positionalBonus(m.point())
                                                       : -b->positionalBonus(m.point());
      ASSERT_EQ(b->evalSum() - 7 * b->valueSum(), positional) << "step " << step;
      auto replay = std::make_unique<Board>(size, size);
      for (Move m : played) replay->makeMove(m);
      replay->setToMove(b->toMove());
      ASSERT_EQ(evaluate(*b, kind), evaluate(*replay, kind)) << "step " << step;
      ASSERT_EQ(b->valueSum(), replay->valueSum()) << "step " << step;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Evaluations, EvaluationSymmetry,
                         testing::Values(EvaluationKind::Standard, EvaluationKind::Learned,
                                         EvaluationKind::Network),
                         [](const testing::TestParamInfo<EvaluationKind>& param) {
                           return std::string(namesOf(param.param).word);
                         });

}  // namespace
}  // namespace tarvin
