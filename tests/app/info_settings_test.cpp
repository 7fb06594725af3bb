#include "app/info_settings.h"

#include <gtest/gtest.h>


#include "app/game_controller.h"
#include "app/thinking.h"
#include "board/board.h"
#include "search/history.h"
#include "search/reductions.h"
#include "search/tt.h"
#include "session.h"
#include "threads/thread_pool.h"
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
  EXPECT_LE(uint64_t{testing::testEngine().table().clusterCount()} * sizeof(TTCluster), uint64_t{8} << 20);
}

TEST(Info, ActsAtOnceOnThePoolTheReductionsAndTheGuiMark) {
  GameController controller(testing::testEngine());
  testing::testEngine().threads().setMultiPV(3);
  testing::testEngine().threads().mainThread()->scoreTrend.lastScore = 400;
  runSession(controller, "INFO THREAD_NUM 80\nINFO GUI_MODE 1\nINFO SHOW_DETAIL 1\n");
  EXPECT_EQ(testing::testEngine().threads().size(), machineThreadCapacity());  // as many as the machine holds
  runSession(controller, "INFO THREAD_NUM 0\n");
  EXPECT_EQ(testing::testEngine().threads().size(), 1u);
  EXPECT_EQ(testing::testEngine().threads().multiPV(), 3u);  // kept across the rebuild
  EXPECT_EQ(testing::testEngine().threads().mainThread()->scoreTrend.lastScore, -ScoreInfinite);
  EXPECT_TRUE(controller.guiMode);
  EXPECT_TRUE(controller.showDetail);
  testing::testEngine().threads().setMultiPV(1);

  // The factor chooses the reductions of the engine's next searches; factors outside 0-4 count
  // as 2.
  const ThreadPool& threads = testing::testEngine().threads();
  EXPECT_EQ(&threads.reductions(), &reductionTable(DefaultCautionFactor));
  runSession("INFO CAUTION_FACTOR 4\n");
  EXPECT_EQ(&threads.reductions(), &reductionTable(4));
  for (const char* line : {"INFO CAUTION_FACTOR 7\n", "INFO CAUTION_FACTOR -1\n"}) {
    runSession("INFO CAUTION_FACTOR 4\n");
    runSession(line);
    EXPECT_EQ(&threads.reductions(), &reductionTable(DefaultCautionFactor)) << line;
  }
}

TEST(Info, ParamsReadDigitGroupsMostSignificantFirst) {
  GameController controller(testing::testEngine());
  runSession(controller, "INFO PARAMS 01111 0 0101 0100 1 00 1 010100\n");
  EXPECT_EQ(controller.paramValues, (std::array<uint16_t, 9>{0, 15, 0, 5, 4, 1, 0, 1, 20}));
  EXPECT_EQ(controller.paramBits.count(), 11u);
  // A short text reads zero bits past its end.
  runSession(controller, "INFO PARAMS 11111 1\n");
  EXPECT_EQ(controller.paramValues, (std::array<uint16_t, 9>{0, 31, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(controller.paramBits.count(), 6u);
}

TEST(Info, TheMemoryLimitLeavesRoomForTheRestOfTheEngine) {
  auto table = [](int64_t limit) {
    return uint64_t{ttClusterCountFor(tableRequestForMemoryLimit(limit, 1))} * sizeof(TTCluster);
  };
  // The rest: 40 MiB of pattern tables, boards, move statistics, and a margin.
  const uint64_t rest = (uint64_t{40} << 20) + 3 * sizeof(Board) + sizeof(HistoryTables);
  for (int64_t limit : {int64_t{350'000'000}, int64_t{100'000'000}, int64_t{1} << 30}) {
    EXPECT_LE(table(limit) + rest, static_cast<uint64_t>(limit)) << limit;
    // No larger table would have fitted.
    EXPECT_GT(2 * table(limit) + rest, static_cast<uint64_t>(limit) - (uint64_t{32} << 20))
        << limit;
  }
  // Ample memory: the usual size, the largest power of two below the limit.
  EXPECT_EQ(tableRequestForMemoryLimit(int64_t{3} << 30, 1), uint64_t{3} << 30);
  // Less than the rest needs: the smallest table.
  EXPECT_EQ(table(1'000'000), uint64_t{256} * sizeof(TTCluster));

  GameController controller(testing::testEngine());
  runSession(controller, "INFO MAX_MEMORY 350000000\nINFO MAX_MEMORY -1\n");
  EXPECT_EQ(controller.maxMemory, 350'000'000);
  EXPECT_EQ(uint64_t{testing::testEngine().table().clusterCount()} * sizeof(TTCluster), table(350'000'000));

  // More threads after the limit: their boards and statistics still fit under it.
  runSession(controller, "INFO MAX_MEMORY 100000000\nINFO THREAD_NUM 64\n");
  const uint64_t threads = testing::testEngine().threads().size();
  EXPECT_LE(uint64_t{testing::testEngine().table().clusterCount()} * sizeof(TTCluster) + (uint64_t{40} << 20) +
                (threads + 2) * sizeof(Board) + threads * sizeof(HistoryTables),
            uint64_t{100'000'000});
  runSession(controller, "INFO THREAD_NUM 1\nINFO HASH_SIZE 8192\n");
}

}  // namespace
}  // namespace tarvin
