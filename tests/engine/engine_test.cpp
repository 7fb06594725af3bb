// The Engine driven through its own operations alone, as any front end would drive it: no
// protocol, no command loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/board.h"
#include "board/pattern_table.h"
#include "engine/engine_test_access.h"
#include "recording_controller.h"
#include "support/diagram.h"
#include "engine/engine.h"
#include "engine/tunable_parameters.h"

namespace tarvin {
namespace {

// X to move in a quiet opening.
constexpr const char* Position = R"(
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . X O . . . . . . .
  . . . . . . O X . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
)";

class EngineApi : public ::testing::Test {
 protected:
  void SetUp() override {
    preparePatternTables();
    engine.setThreadCount(1);
    engine.planTable(uint64_t{1} << 20);
    board = parseDiagram(Position);
  }

  SearchLimits nodeLimit(uint64_t nodes) const {
    SearchLimits limits;
    limits.nodes = nodes;
    limits.boardCells = static_cast<int32_t>(board->width() * board->height());
    limits.startTime = nowMs();
    return limits;
  }

  Engine engine;
  std::unique_ptr<Board> board;
};

TEST_F(EngineApi, SearchesWithANodeLimitAndHandsTheMoveToItsCaller) {
  testing::RecordingController heard;
  engine.startSearch(*board, nodeLimit(20'000), &heard, true);
  const SearchOutcome found = engine.lastSearch();
  ASSERT_NE(found.move, NoMove);
  EXPECT_TRUE(board->isEmpty(found.move.point()));
  EXPECT_GE(found.nodes, 20'000u);
  EXPECT_FALSE(found.rootMoves.empty());
  EXPECT_EQ(found.rootMoves[0].pv[0], found.move);
  // The caller heard the move as its reply, after the search had let go of its board.
  const std::vector<std::string> events = heard.eventsWithout("MESSAGE");
  const std::string reply = std::to_string(found.move.x()) + "," + std::to_string(found.move.y());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), reply);
  EXPECT_FALSE(heard.searching);
  // The searched position is the caller's as it was.
  EXPECT_TRUE(board->isEmpty(found.move.point()));
}

TEST_F(EngineApi, StopsAnEndlessSearchWithAMove) {
  SearchLimits limits = nodeLimit(0);
  limits.infinite = 1;
  engine.startSearch(*board, limits, nullptr, false);
  engine.stop();
  const SearchOutcome found = engine.lastSearch();
  EXPECT_NE(found.move, NoMove);
}

TEST_F(EngineApi, AClearedTableSearchesAsAFreshOne) {
  SearchLimits limits = nodeLimit(0);
  limits.depth = 7;
  auto search = [&] {
    engine.startSearch(*board, limits, nullptr, false);
    return engine.lastSearch();
  };
  auto storedEntries = [&] {
    const TranspositionTable& table = EngineTestAccess::table(engine);
    size_t count = 0;
    for (uint32_t c = 0; c < table.clusterCount(); ++c)
      for (const TTEntry& e : table.clusters()[c].entry) count += e.key32() != 0;
    return count;
  };
  engine.emptyWholeTable();
  const SearchOutcome fresh = search();
  EXPECT_GT(storedEntries(), 0u);
  engine.clearTable();
  EXPECT_EQ(storedEntries(), 0u);
  // Emptied and whole again, the table gives the same search as the first time.
  engine.emptyWholeTable();
  const SearchOutcome cleared = search();
  EXPECT_EQ(cleared.nodes, fresh.nodes);
  EXPECT_EQ(cleared.move, fresh.move);
  EXPECT_EQ(cleared.score, fresh.score);
}

// The learned evaluation prunes with margins of its own: setting them changes its searches and
// leaves the standard evaluation's alone, and the search's own margins the other way round.
TEST_F(EngineApi, EachEvaluationSearchesWithItsOwnMargins) {
  SearchLimits limits = nodeLimit(0);
  limits.depth = 7;
  auto nodes = [&](EvaluationKind kind) {
    engine.setEvaluation(kind);
    engine.emptyWholeTable();
    engine.startSearch(*board, limits, nullptr, false);
    return engine.lastSearch().nodes;
  };
  const uint64_t standard = nodes(EvaluationKind::Standard);
  const uint64_t learned = nodes(EvaluationKind::Learned);
  // The same margins, set under the learned evaluation's names and then under the search's own.
  const std::string margins[] = {"futility_improving=60", "futility_not_improving=60",
                                 "late_futility_per_depth=100"};
  for (const std::string& assignment : margins) ASSERT_EQ(setTunableParameter("learned_" + assignment), "");
  EXPECT_EQ(nodes(EvaluationKind::Standard), standard);
  EXPECT_NE(nodes(EvaluationKind::Learned), learned);
  resetTunableParameters();
  for (const std::string& assignment : margins) ASSERT_EQ(setTunableParameter(assignment), "");
  EXPECT_NE(nodes(EvaluationKind::Standard), standard);
  EXPECT_EQ(nodes(EvaluationKind::Learned), learned);
  resetTunableParameters();
  engine.setEvaluation(EvaluationKind::Standard);
}

}  // namespace
}  // namespace tarvin
