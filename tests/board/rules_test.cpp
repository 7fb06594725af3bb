// mustDefend and forcedResult on drawn positions, and their behaviour on random positions: the
// board is left as it was, and the eight mirror and rotation images of a position agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/move_generation.h"
#include "board/rules.h"
#include "board_check.h"
#include "support/diagram.h"

namespace tarvin {
namespace {

// Checks the two queries in three ways that build on each other. Hand-drawn diagrams pin exact
// answers with X to move, and a second table repeats this under each of the three rules, switching
// a setting that lies outside the boards. The random test has no expected values: it plays one
// game on nine related boards and demands the same answers from all of them, using image to carry
// points across and imagePoints to make generated move lists comparable. Its closing counters make
// sure that enough decided and defensive positions came up.
class Rules : public ::testing::Test {
 protected:
  // Googletest calls this once, before the first test of the fixture, so the tables are ready
  // before a board is parsed or played on. The by-rule test below does not use the fixture and
  // selects its rule itself.
  static void SetUpTestSuite() { preparePatternTables(); }
};

// X (colour 1) is to move in every diagram.
TEST_F(Rules, DecidedResultsAndForcedDefence) {
  // The two expectations are independent of each other. Where X blocks O's four in the column and
  // thereby completes four in a row, the row expects true together with a win of 4; the empty
  // board expects false together with 0.
  struct Case {
    const char* name;
    const char* diagram;
    bool mustDefend;
    int forcedResult;
  };
  // The sign tells which side wins as seen by X, and 0 claims no result. In these rows the size is
  // one more than the number of moves until the five stands. A standing five is 1 and completing
  // one now is 2. An open three gives 4: X makes the four, O answers, X completes it. Against two
  // five-points X moves and O makes five, hence -3.
  const Case cases[] = {
      {"empty board", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
      )", false, 0},
      {"our five stands", R"(
        . . . . . . . . .
        . X X X X X . . .
        . . . . . . . . .
        . O O O O . . . .
        . . . . . . . . .
      )", false, 1},
      {"their five stands", R"(
        . . . . . . . . .
        . O O O O O . . .
        . . . . . . . . .
        . X X X X . . . .
        . . . . . . . . .
      )", true, -1},
      {"we make five now", R"(
        . . . . . . . . .
        . O X X X X . . .
        . . . . . . . . .
        . X O O O O . . .
        . . . . . . . . .
      )", false, 2},
      {"they have two five-points", R"(
        . . . . . . . . .
        . . O O O O . . .
        . . . . . . . . .
        . X . X . X . . .
        . . . . . . . . .
      )", true, -3},
      {"their five-point against our open three", R"(
        . . . . . . . . . .
        . . . X X X . . . .
        . . . . . . . . . .
        . X O O O O . . . .
        . . . . . . . . . .
      )", true, 0},
      {"blocking their five makes our open four", R"(
        . . . . . X . . .
        . . . . . O . . .
        . . . . . O . . .
        . . . . . O . . .
        . . . . . O . . .
        . . X X X . . . .
        . . . . . . . . .
        . . . . . . . . .
      )", true, 4},
      {"our open three makes an open four", R"(
        . . . . . . . . . . . .
        . . . . X X X . . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . O . . O . . . O . . .
      )", false, 4},
      {"they have two open threes", R"(
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . O O O . . . . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . O O O . . . . . . .
        . . . . . . . . . . . .
        . . . . . . . . . X . .
        . . . . . . X . . . . .
        . . . . . . . . . . . X
        . . . . . . . . . . . .
      )", true, -5},
      {"our four-three", R"(
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . . . . X . . . . . .
        . . . . . X . . . . . .
        . O X X X . . . . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
      )", false, 6},
      {"our four-three against their open three: we must defend, yet the four wins", R"(
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . . . X . . . . . . .
        . . . . X . . . . . . .
        O X X X . . . . . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . . . . O O O . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
      )", true, 6},
      {"our double three", R"(
        . . . . . . . . . . .
        . . . . . . . . . . .
        . . . . . . . . . . .
        . . . . . X . . . . .
        . . . . . X . . . . .
        . . . X X . . . . . .
        . . . . . . . . . . .
        . . . . . . . . . O .
        . . . . . . . . . . .
        . O . . . . . . . . .
        . . . . . . . . . . O
      )", false, 6},
      {"our double three against their double three and four: their four comes first", R"(
        . . . . . . . . . . . . . . .
        . . . . . . . . . . . . . . .
        . . . . . . . . . . . . . . .
        . . . . . X . . . . . . . . .
        . . . . . X . . . . . . . . .
        . . . X X . . . . . . . . . .
        . . . . . . . . . . . . . . .
        . . . . . . . . . . . . . . .
        . . . . . . . . . . . . . . .
        . . . . . . . . . . . O . . .
        . . . . . . . . . . . O . . .
        . . . . . . . . . O O . . . .
        . . . . . . . . . . . . . . .
        . X O O O . . . . . . . . . .
        . . . . . . . . . . . . . . .
      )", false, 0},
      {"their double three against no four", R"(
        . . . . . . . . . . .
        . . . . . . . . . . .
        . . . . . . . . . . .
        . . . . . O . . . . .
        . . . . . O . . . . .
        . . . O O . . . . . .
        . . . . . . . . . . .
        . . . . . . . . . X .
        . . . . . . . . . . .
        . X . . . . . . . . .
        . . . . . . . . . . X
      )", true, 0},
      {"their double three against our four-making point", R"(
        . . . . . . . . . . .
        . . . . . . . . . . .
        . . . . . . . . . . .
        . . . . . O . . . . .
        . . . . . O . . . . .
        . . . O O . . . . . .
        . . . . . . . . . . .
        . . . . . . . . . . .
        . . . . . . . . . . .
        . . . . . . . . . . .
        . . . . . O X X X . .
      )", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = parseDiagram(c.diagram);
    // The last two rows share O's double three and differ in X's stones. With X scattered the
    // answer is true; with three X in a row, from which X can still make a four, it is false.
    EXPECT_EQ(mustDefend(*b), c.mustDefend);
    EXPECT_EQ(forcedResult(*b), c.forcedResult);
  }
}

// Positions whose decided result differs between the rules, X to move in each: overlines win only
// in freestyle, and a five with both ends O does not count under Caro.
TEST(RulesByRule, DecidedResultsFollowTheRulesFive) {
  struct Outcome {
    bool mustDefend;
    int forcedResult;
  };
  struct Case {
    const char* name;
    const char* diagram;
    Outcome freestyle, standard, caro;
  };
  // Each row lists its outcomes in the order freestyle, standard, Caro. In the third, X holds
  // columns 0 to 3 and 5, so filling column 4 makes six: a win now in freestyle (2), but no five
  // under the other two, where O's open three must then be met. In the fourth the filled row reads
  // O X X X X X O, which counts in freestyle and standard but not under Caro.
  const Case cases[] = {
      {"six in a row stands", R"(
        . . . . . . . . .
        . X X X X X X . .
        . . . . . . . . .
        . O . O O . O . .
        . . . . . . . . .
      )", {false, 1}, {false, 0}, {false, 0}},
      {"a five between two O stones stands", R"(
        . . . . . . . . .
        O X X X X X O . .
        . . . . . . . . .
        . O . O O . O . .
        . . . . . . . . .
      )", {false, 1}, {false, 1}, {false, 0}},
      {"our only five-point makes six, against their open three", R"(
        X X X X . X . . . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . . . . O O O . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
      )", {false, 2}, {true, 0}, {true, 0}},
      {"our only five-point has O at both ends, against their open three", R"(
        . . . . . . . . . . . .
        . O X X X X . O . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
        . . . . . O O O . . . .
        . . . . . . . . . . . .
        . . . . . . . . . . . .
      )", {false, 2}, {false, 2}, {true, 0}},
      {"their only five-point makes six", R"(
        O O O O . O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . X . . X . . .
        . . . . . . . . .
      )", {true, 0}, {false, 0}, {false, 0}},
      {"their only five-point has X at both ends", R"(
        . . . . . . . . .
        . X O O O O . X .
        . . . . . . . . .
        . . . . X . . . .
        . . . . . . . . .
      )", {true, 0}, {true, 0}, {false, 0}},
  };
  for (Rule rule : {Rule::Freestyle, Rule::Standard, Rule::Caro}) {
    // The rule is passed to neither query nor to parseDiagram, so it has to be set before the
    // diagrams are parsed. Each case then gets a new board for each rule.
    usePatternRule(rule);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(namesOf(rule).word) + ": " + c.name);
      const Outcome expected = rule == Rule::Freestyle  ? c.freestyle
                               : rule == Rule::Standard ? c.standard
                                                        : c.caro;
      auto b = parseDiagram(c.diagram);
      EXPECT_EQ(mustDefend(*b), expected.mustDefend);
      EXPECT_EQ(forcedResult(*b), expected.forcedResult);
    }
  }
  // The selected rule outlives this test, so it is set explicitly at the end. Failed EXPECT checks
  // do not return early, so this line is reached after them too.
  usePatternRule(Rule::Caro);
}

// The eight mirror and rotation images of a point on an n x n board.
std::pair<int, int> image(int t, int n, int x, int y) {
  // Bit 4 swaps the axes first, then bits 1 and 2 mirror the new x and y; t = 0 changes nothing.
  // On a 9 x 9 board with t = 5, (2, 3) becomes (3, 2) and then (5, 2). Mirroring before the swap
  // would give (3, 6), so the order matters. The swap needs a square board.
  if (t & 4) std::swap(x, y);
  if (t & 1) x = n - 1 - x;
  if (t & 2) y = n - 1 - y;
  return {x, y};
}

using PointSet = std::vector<std::pair<int, int>>;

// The points a generator wrote, carried to image t and sorted.
template <class Generate>
PointSet imagePoints(const Board& b, int t, Generate generate) {
  MoveItem out[MaxGeneratedMoves];
  // The generator returns one past the last item it wrote, and that bounds the loop below.
  MoveItem* end = generate(b, out);
  PointSet points;
  for (MoveItem* m = out; m != end; ++m)
    points.push_back(image(t, static_cast<int>(b.width()), m->move.stone().x(), m->move.stone().y()));
  // Generators may write the same points in a different order on another image, so the order is
  // removed here. Duplicates stay, so a point written twice on one board and once on another still
  // counts as a difference.
  std::sort(points.begin(), points.end());
  return points;
}

// Gives rootCandidates, which fills a MoveList, the buffer-and-end form that imagePoints expects
// of a generator. The buffer must have room for the whole list.
MoveItem* rootList(const Board& b, MoveItem* out) {
  MoveList list;
  rootCandidates(b, list);
  return std::copy(list.begin(), list.end(), out);
}

// Random games played on eight boards at once, each seeing the moves through one image, and on a
// ninth that sees them with the colours exchanged. After every move all nine must agree, and
// forcedResult must leave the board as it found it.
TEST_F(Rules, RandomPositionsAgreeOnAllImagesAndSurviveTheProbe) {
  // The fixed seed makes a failing game come up again on the next run.
  std::mt19937 rng(20261216);
  int decided = 0, defending = 0;
  for (int n : {9, 15}) {
    std::vector<std::unique_ptr<Board>> boards;
    // Boards 0 to 7 are indexed by their image number, so board 0 is the unchanged one that
    // chooses the moves; board 8 has the colours exchanged.
    for (int t = 0; t < 9; ++t) boards.push_back(std::make_unique<Board>(n, n));
    for (int game = 0; game < 40; ++game) {
      for (auto& b : boards) b->reset();
      Board& base = *boards[0];
      for (int ply = 0; ply < 60; ++ply) {
        // Half the moves go to threat points of either side, the rest anywhere near the stones.
        std::vector<int> choices;
        const bool onThreat = rng() % 2 == 0;
        for (Colour c : {Colour::One, Colour::Two})
          for (size_t i = 0; onThreat && i < base.threats(c).count; ++i) {
            const int p = threatPoint(base.threats(c).entries[i]);
            // A point found in several entries is added each time and is therefore drawn more
            // often.
            if (base.isEmpty(p)) choices.push_back(p);
          }
        // Also reached when a threat move was wanted but no threat point is empty.
        if (choices.empty()) {
          // The area rows carry an offset of three both ways: row x is at index x + 3 and column y
          // at bit y + 3, which the shift removes. Clearing the lowest set bit each round visits
          // the columns upwards, so bits 10100 give y = 2, then 4.
          for (int x = 0; x < n; ++x)
            for (uint32_t bits = (base.area()[x + 3] >> 3) & base.emptyBits(x); bits; bits &= bits - 1)
              choices.push_back(pointIndex(x, __builtin_ctz(bits)));
        }
        if (base.moveCount() == 0) choices = {pointIndex(static_cast<int>(rng() % static_cast<unsigned>(n)),
                                                         static_cast<int>(rng() % static_cast<unsigned>(n)))};
        // Besides ending the game, this keeps the remainder below from dividing by zero.
        if (choices.empty()) break;
        const int p = choices[rng() % choices.size()];
        // Read before the moves are made, because base itself is among the boards that move next.
        const Colour colour = base.toMove();
        const Point at = Point::fromCode(p);
        for (int t = 0; t < 8; ++t) {
          const auto [x, y] = image(t, n, at.x, at.y);
          boards[static_cast<size_t>(t)]->makeMove(Move::at(x, y, contentOf(colour)));
        }
        Board& swapped = *boards[8];
        swapped.makeMove(Move::stone(~colour, p));

        const bool firstEntryStage = base.classCount(colour, ClassFivePoint) > 0 ||
                                     base.classCount(~colour, ClassFivePoint) > 0;
        const bool defend = mustDefend(base);
        // Taken after mustDefend has run, so the comparison covers forcedResult alone.
        const Snapshot before = snapshot(base);
        const int result = forcedResult(base);
        // Stops the test at once, since every later comparison would start from an altered board.
        ASSERT_TRUE(snapshot(base) == before) << renderDiagram(base);
        decided += result != 0;
        defending += defend;

        // Board t already holds the mirrored stones, so its points are read with image 0 while
        // those of base are carried over by t. With n = 9 and t = 1, a point (2, 3) on base must
        // appear as (6, 3) here.
        for (int t = 1; t < 8; ++t) {
          Board& b = *boards[static_cast<size_t>(t)];
          SCOPED_TRACE(::testing::Message() << "image " << t << " of\n" << renderDiagram(base));
          EXPECT_EQ(mustDefend(b), defend);
          EXPECT_EQ(forcedResult(b), result);
          // Generated point sets map onto each other, except where a stage takes only the first
          // five entry of a list (which entry is first depends on the image).
          EXPECT_EQ(imagePoints(b, 0, threatMoves), imagePoints(base, t, threatMoves));
          if (!firstEntryStage) {
            EXPECT_EQ(imagePoints(b, 0, defenceMoves), imagePoints(base, t, defenceMoves));
            EXPECT_EQ(imagePoints(b, 0, rootList), imagePoints(base, t, rootList));
          }
          // Checked after the whole group, so one position reports all its differences before the
          // test stops.
          if (HasFailure()) return;
        }
        {
          SCOPED_TRACE(::testing::Message() << "colours exchanged in\n" << renderDiagram(base));
          EXPECT_EQ(mustDefend(swapped), defend);
          // The same sign is expected, not the opposite one: the side to move is exchanged along
          // with the stones.
          EXPECT_EQ(forcedResult(swapped), result);
          EXPECT_EQ(imagePoints(swapped, 0, threatMoves), imagePoints(base, 0, threatMoves));
          // Compared even when a five-point exists, unlike above, because the points keep their
          // places here.
          EXPECT_EQ(imagePoints(swapped, 0, defenceMoves), imagePoints(base, 0, defenceMoves));
          EXPECT_EQ(imagePoints(swapped, 0, rootList), imagePoints(base, 0, rootList));
          if (HasFailure()) return;
        }
        // Tested last, so the position with the finished five is compared as well.
        if (base.hasFive()) break;
      }
    }
  }
  // The games must reach the positions this test is about.
  EXPECT_GT(decided, 100);
  EXPECT_GT(defending, 100);
}

}  // namespace
}  // namespace tarvin
