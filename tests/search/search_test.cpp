// Tests of whole searches under each evaluation: fives, fours, blocked fives and stopping.
#include "search/search.h"

#include <gtest/gtest.h>

#include <memory>

#include "board/board.h"
#include "search/iterative_deepening.h"
#include "search/score.h"
#include "search/search_control.h"
#include "search/tt.h"
#include "support/diagram.h"

namespace tarvin {
namespace {

// Every case runs under both evaluations: the tactics must not depend on the weights.
class SearchTest : public testing::TestWithParam<EvaluationKind> {
 protected:
  static void SetUpTestSuite() {
    preparePatternTables();
    table.resize(uint64_t{16} << 20);
  }
  void SetUp() override {
    table.clear();
    table.waitForPages();  // every cluster usable, as in the first search
    control.evaluation = GetParam();
  }

  SearchResult search(const char* diagram, bool colour1ToMove, int depth) {
    board = parseDiagram(diagram, colour1ToMove);
    return searchToDepth(state, *board, depth);
  }

  static TranspositionTable table;  // sized once for the suite
  SearchControl control;
  std::unique_ptr<Board> board;
  SearchThreadState state{table, control};
};

TranspositionTable SearchTest::table;

// X to move makes five at either end of its four.
constexpr const char* FiveInOne = R"(
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . O . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . O . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . X X X X . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . O . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . O . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
)";

TEST_P(SearchTest, MakesFiveAtOnceAndScoresItAsTheNextPly) {
  for (int depth : {1, 4}) {
    const SearchResult r = search(FiveInOne, true, depth);
    EXPECT_TRUE(r.bestMove == Move::at(3, 7, Content::Colour1) ||
                r.bestMove == Move::at(8, 7, Content::Colour1));
    EXPECT_EQ(r.score, 31998);
  }
}

TEST_P(SearchTest, BlocksTheOpponentsFour) {
  const SearchResult r = search(R"(
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . X . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . X . . . .
    . . . X O O O O . . . . . . .   // (8, 7) stops the five, and so does (9, 7)
    . . . . . . . . . . . . . . .
    . . . . . . . . X . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
  )", true, 5);
  EXPECT_GT(r.score, -ScoreWinThreshold);
  ASSERT_EQ(r.bestMove.content(), Content::Colour1);
  board->makeMove(r.bestMove);
  EXPECT_EQ(board->classCount(Colour::Two, ClassFivePoint), 0) << renderDiagram(*board);
}

// A five whose two ends are both taken by the opponent does not win.
constexpr const char* BlockedFive = R"(
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . O . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . O . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . O X X X X . O . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . O . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
)";

TEST_P(SearchTest, NeverCountsOnAFiveBlockedAtBothEnds) {
  for (bool xToMove : {true, false}) {
    SCOPED_TRACE(xToMove ? "X to move" : "O to move");
    const SearchResult r = search(BlockedFive, xToMove, 6);
    EXPECT_LT(std::abs(r.score), ScoreWinThreshold);
  }
}

// X wins by fours: (5, 2) is a four the block at (6, 2) must answer, then (5, 6) makes two
// fours at once. X has no point better than a four, so nothing is quicker than five plies.
constexpr const char* FoursToWin = R"(
  . . . . . . . . . . . . . . .
  . . . . . O . . . . . . . . .
  . O X X X . . . . . . . . . .
  . . . . . X . . . . . . . . .
  . . . . . X . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . X X X O . . . . .
  . . . . . . . . . . . . . . .
  . . . . . O . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
)";

TEST_P(SearchTest, WinsByFoursWithTheExactDistanceAlongTheLine) {
  board = parseDiagram(FoursToWin, true);
  // Each side's score counts the plies to the five from its own move: X wins at the fifth
  // ply, then O loses at its fourth, X wins at its third ...
  const int expected[] = {31994, -31995, 31996, -31997, 31998};
  const Move firstMove = Move::at(5, 2, Content::Colour1);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    table.clear();
    table.waitForPages();  // every cluster usable, as in the first search
    const SearchResult r = searchToDepth(state, *board, 4);
    EXPECT_EQ(r.score, expected[i]);
    if (i == 0) {
      EXPECT_EQ(r.bestMove, firstMove);
    }
    ASSERT_NE(r.bestMove, NoMove);
    board->makeMove(r.bestMove);
  }
  EXPECT_GT(board->classCount(Colour::One, ClassFive), 0);
}

// A quiet middle game where the search has work at every depth.
constexpr const char* MiddleGame = R"(
  . . . . . . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . . . . . . .
  . . . . . O . . . . . . . . . . . . . .
  . . . . . . X . . . . . . . . . . . . .
  . . . . . . . X . O . . O . . . . . . .
  . . . . . . . O X . . X . O . . . . . .
  . . . . . . . X O . . O O . X . . . . .
  . . . . . . . X O X . . . X . . . . . .
  . . . . . . . O . . . . . X . . . . . .
  . . . . . . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . . . . . . .
)";

TEST_P(SearchTest, SameSearchFromAClearedTableGivesTheSameResult) {
  const SearchResult first = search(MiddleGame, true, 9);
  const std::string before = renderDiagram(*board);
  table.clear();
  table.waitForPages();  // every cluster usable, as in the first search
  const SearchResult second = searchToDepth(state, *board, 9);
  EXPECT_EQ(first.bestMove, second.bestMove);
  EXPECT_EQ(first.score, second.score);
  EXPECT_EQ(first.nodes, second.nodes);
  EXPECT_EQ(first.completedDepth, 9);
  EXPECT_EQ(renderDiagram(*board), before);
}

// Counts the iterations the main thread finishes.
struct CountingState : SearchThreadState {
  using SearchThreadState::SearchThreadState;
  void iterationDone(const IterationResult& r) override {
    ++iterations;
    lastDepth = r.depth;
  }
  int iterations = 0;
  int lastDepth = 0;
};

TEST_P(SearchTest, IterationsEndWhenNothingIsLeftToLearn) {
  // One empty point, no five possible: one iteration, one root move.
  constexpr const char* OnePointLeft = R"(
    X X O O X
    O O X X O
    X X O O X
    O O X X O
    X X O O .
  )";
  const struct {
    const char* what;
    const char* diagram;
    int depthLimit;
    int iterations;
  } cases[] = {
      {"depth limit", MiddleGame, 3, 3},
      {"last empty point", OnePointLeft, 10, 1},
      // The five is found at ply 2; once the iteration depth passes the deepest ply by more
      // than two, the result cannot change.
      {"decided and exhausted", FiveInOne, 20, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    board = parseDiagram(c.diagram, true);
    CountingState counting(table, control);
    searchToDepth(counting, *board, c.depthLimit);
    EXPECT_EQ(counting.iterations, c.iterations);
    EXPECT_EQ(counting.lastDepth, c.iterations);
  }
}

// Raises the stop flag on the time check after a set number of nodes.
struct StoppingState : SearchThreadState {
  using SearchThreadState::SearchThreadState;
  void checkTime() override {
    callsCnt = 1;
    if (board->nodeCount() >= stopAt && !control->stop) {
      control->stop = true;
      nodesAtStop = board->nodeCount();
    }
  }
  uint64_t stopAt = 0;
  uint64_t nodesAtStop = 0;
};

TEST_P(SearchTest, StopsAtOnceWhenTheStopFlagRises) {
  board = parseDiagram(MiddleGame, true);
  const uint64_t key = board->key();
  StoppingState stopping(table, control);
  stopping.stopAt = board->nodeCount() + 5000;
  const SearchResult r = searchToDepth(stopping, *board, 60);
  ASSERT_GT(stopping.nodesAtStop, 0u);
  EXPECT_LT(r.completedDepth, 60);
  // Only quiescence searches already under way may finish after the flag rises.
  EXPECT_LT(board->nodeCount() - stopping.nodesAtStop, 200u);
  EXPECT_EQ(board->key(), key);
  EXPECT_NE(r.bestMove, NoMove);
}

INSTANTIATE_TEST_SUITE_P(EveryEvaluation, SearchTest,
                         testing::Values(EvaluationKind::Standard, EvaluationKind::Learned,
                                         EvaluationKind::Network),
                         [](const testing::TestParamInfo<EvaluationKind>& param) {
                           return std::string(namesOf(param.param).word);
                         });

}  // namespace
}  // namespace tarvin
