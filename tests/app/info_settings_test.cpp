// Tests of INFO: settings that reach the search and those that act at once.
#include "app/info_settings.h"

#include <gtest/gtest.h>

#include "app/game_controller.h"
#include "app/thinking.h"
#include "board/board.h"
#include "engine/engine_test_access.h"
#include "search/history.h"
#include "search/reductions.h"
#include "search/tt.h"
#include "session.h"
#include "engine/engine.h"
#include "engine/thread_pool.h"
#include "search_environment.h"

namespace tarvin {
namespace {

using testing::runSession;

TEST(Info, SettingsReachTheSearchLimits) {
  const struct {
    const char* input;
    int32_t timeLeft, depth, turnTime, moveOverhead;
    uint64_t nodes;
  } cases[] = {
      // A turn limit and a clock: time decides, with their margins kept back.
      {"INFO TIMEOUT_TURN 5000\nINFO TIME_LEFT 100000\nINFO TIMEOUT_MATCH 300000\n", 99990, 0,
       4890, 292, 0},
      // No clock (10 ms or less): the depth limit holds.
      {"INFO TIME_LEFT 0\nINFO MAX_DEPTH 6\n", 0, 6, 0, 0, 0},
      {"INFO TIME_LEFT 10\nINFO MAX_DEPTH12\n", 0, 12, 0, 0, 0},
      {"INFO TIME_LEFT 11\nINFO MAX_DEPTH 6\n", 1, 0, 0, 0, 0},
      {"INFO MAX_NODE 500\nINFO MAX_NODE 0\n", 0, 28, 0, 0, 0},
      {"INFO MAX_NODE 500\n", 0, 28, 0, 0, 500},
      // Keys with nothing, or no number, after them change nothing.
      {"INFO MAX_DEPTH\nINFO MAX_DEPTH x\nINFO TIMEOUT_TURN x5\nINFO\n", 0, 28, 0, 0, 0},
  };
  for (const auto& c : cases) {
    GameController controller(testing::testEngine());
    EXPECT_EQ(runSession(controller, c.input), "") << c.input;
    const SearchLimits limits = searchLimitsFor(controller);
    EXPECT_EQ(limits.timeLeft, c.timeLeft) << c.input;
    EXPECT_EQ(limits.depth, c.depth) << c.input;
    EXPECT_EQ(limits.turnTime, c.turnTime) << c.input;
    EXPECT_EQ(limits.moveOverhead, c.moveOverhead) << c.input;
    EXPECT_EQ(limits.nodes, c.nodes) << c.input;
    EXPECT_EQ(limits.boardCells, 400);
  }
}

TEST(Info, OnlyHashSizeReplies) {
  const struct {
    const char* input;
    const char* replies;
  } cases[] = {
      {"INFO HASH_SIZE 1024\n", "MESSAGE INFO HASH_SIZE 1048576\n"},
      {"INFO HASH_SIZE 10\nINFO HASH_SIZE 0\n",
       "MESSAGE INFO HASH_SIZE 262144\nMESSAGE INFO HASH_SIZE 262144\n"},
      {"INFO HASH_SIZE 99999999999\n", "MESSAGE INFO HASH_SIZE 68719476736\n"},
      {"INFO FOLDER C:\\X\nINFO RULE 1\nINFO GAME_TYPE 1\nINFO MATCH_MODE 1\nINFO NONSENSE 3\n",
       ""},
  };
  for (const auto& c : cases) EXPECT_EQ(runSession(c.input), c.replies) << c.input;
  // A huge request is cut to what the machine holds; leave a small table for the other tests.
  runSession("INFO HASH_SIZE 8192\n");
  EXPECT_LE(uint64_t{EngineTestAccess::table(testing::testEngine()).clusterCount()} * sizeof(TTCluster), uint64_t{8} << 20);
}

TEST(Info, ActsAtOnceOnThePoolTheReductionsAndTheGuiMark) {
  GameController controller(testing::testEngine());
  EngineTestAccess::threads(testing::testEngine()).setMultiPV(3);
  EngineTestAccess::threads(testing::testEngine()).mainThread()->scoreTrend.lastScore = 400;
  runSession(controller, "INFO THREAD_NUM 80\nINFO GUI_MODE 1\nINFO SHOW_DETAIL 1\n");
  EXPECT_EQ(EngineTestAccess::threads(testing::testEngine()).size(), machineThreadCapacity());  // as many as the machine holds
  runSession(controller, "INFO THREAD_NUM 0\n");
  EXPECT_EQ(EngineTestAccess::threads(testing::testEngine()).size(), 1u);
  EXPECT_EQ(EngineTestAccess::threads(testing::testEngine()).multiPV(), 3u);  // kept across the rebuild
  EXPECT_EQ(EngineTestAccess::threads(testing::testEngine()).mainThread()->scoreTrend.lastScore, -ScoreInfinite);
  EXPECT_TRUE(controller.guiMode());
  EXPECT_TRUE(controller.settings().showDetail);
  EngineTestAccess::threads(testing::testEngine()).setMultiPV(1);

  // The factor chooses the reductions of the engine's next searches; factors outside 0-4 count
  // as 2.
  const ThreadPool& threads = EngineTestAccess::threads(testing::testEngine());
  EXPECT_EQ(&threads.reductions(), &reductionTable(EvaluationKind::Standard, DefaultCautionFactor));
  runSession("INFO CAUTION_FACTOR 4\n");
  EXPECT_EQ(&threads.reductions(), &reductionTable(EvaluationKind::Standard, 4));
  for (const char* line : {"INFO CAUTION_FACTOR 7\n", "INFO CAUTION_FACTOR -1\n"}) {
    runSession("INFO CAUTION_FACTOR 4\n");
    runSession(line);
    EXPECT_EQ(&threads.reductions(), &reductionTable(EvaluationKind::Standard, DefaultCautionFactor)) << line;
  }
}

TEST(Info, ParamsReadDigitGroupsMostSignificantFirst) {
  GameController controller(testing::testEngine());
  runSession(controller, "INFO PARAMS 01111 0 0101 0100 1 00 1 010100\n");
  EXPECT_EQ(controller.settings().paramValues, (std::array<uint16_t, 9>{0, 15, 0, 5, 4, 1, 0, 1, 20}));
  EXPECT_EQ(controller.settings().paramBits.count(), 11u);
  // A short text reads zero bits past its end.
  runSession(controller, "INFO PARAMS 11111 1\n");
  EXPECT_EQ(controller.settings().paramValues, (std::array<uint16_t, 9>{0, 31, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(controller.settings().paramBits.count(), 6u);
}

TEST(Info, TheMemoryLimitLeavesRoomForTheRestOfTheEngine) {
  auto table = [](int64_t limit, size_t threads, uint32_t cells) {
    return uint64_t{ttClusterCountFor(tableRequestForMemoryLimit(limit, threads, cells))} *
           sizeof(TTCluster);
  };
  constexpr uint64_t MiB = uint64_t{1} << 20;
  struct Case {
    int64_t limit;
    size_t threads;
    uint32_t cells;
    uint64_t table;
  };
  // The tournament's 350 MB, the memory of smaller managers, and a lone 64 MiB; a table stays a
  // power of two, so each gets the largest one that leaves room for the rest.
  const Case cases[] = {
      {350'000'000, 1, 225, 256 * MiB},     {100 * MiB, 1, 225, 32 * MiB},
      {64 * MiB, 1, 225, 4 * MiB},          {64 * MiB, 1, 400, MiB},
      {100 * MiB, 2, 400, 16 * MiB},        {int64_t{1} << 30, 1, 400, 512 * MiB},
      {int64_t{3} << 30, 1, 225, 2048 * MiB}, {1'000'000, 1, 225, 256 * sizeof(TTCluster)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(table(c.limit, c.threads, c.cells), c.table)
        << c.limit << " bytes, " << c.threads << " threads, " << c.cells << " points";

  // The table is made at the next search, not when the limit comes, and fits the board of the
  // game: START after MAX_MEMORY sizes it again.
  GameController controller(testing::testEngine());
  TranspositionTable& tt = EngineTestAccess::table(testing::testEngine());
  const uint32_t before = tt.clusterCount();
  runSession(controller, "INFO MAX_MEMORY 67108864\nINFO MAX_MEMORY -1\n");
  EXPECT_EQ(controller.maxMemory(), 64 << 20);
  EXPECT_EQ(tt.clusterCount(), before);
  EXPECT_EQ(tt.plannedBytes(), MiB);  // the start-up board: 20 x 20
  runSession(controller, "START 15\n");
  EXPECT_EQ(tt.plannedBytes(), 4 * MiB);
  // More threads after the limit: their boards and statistics still fit under it.
  runSession(controller, "INFO MAX_MEMORY 100000000\nINFO THREAD_NUM 2\n");
  EXPECT_EQ(tt.plannedBytes(), table(100'000'000, EngineTestAccess::threads(testing::testEngine()).size(), 225));
  // An explicit size is made at once and ends the sizing from the limit.
  runSession(controller, "INFO HASH_SIZE 2048\nSTART 20\n");
  EXPECT_EQ(tt.clusterCount() * sizeof(TTCluster), MiB);  // the largest below 2 MiB
  EXPECT_EQ(tt.plannedBytes(), MiB);
  runSession(controller, "INFO THREAD_NUM 1\nINFO HASH_SIZE 8192\n");
}

}  // namespace
}  // namespace tarvin
