// Tests of the thread pool: rebuilding, waking and the clock checks.
#include "engine/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "board/board.h"
#include "engine/engine_test_access.h"
#include "search_setup.h"
#include "engine/search_limits.h"
#include "engine/time_manager.h"

namespace tarvin {
namespace {

class ThreadPoolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::prepareSearch(); }

  Engine& engine = testing::prepareSearch();
  ThreadPool& pool = EngineTestAccess::threads(engine);
  void TearDown() override {
    pool.rebuild(1, 1);
    pool.stop() = false;
    pool.mainThread()->limits = SearchLimits{};
  }
};

TEST_F(ThreadPoolTest, EveryRequestGivesAFreshMainThreadAndHelpersUpToTheMachinesThreads) {
  pool.mainThread()->scoreTrend.scoreAlarm = true;
  pool.mainThread()->scoreTrend.lastScore = 500;
  pool.rebuild(400, 3);
  const size_t count = std::min<size_t>(machineThreadCapacity(), 64);
  ASSERT_EQ(pool.size(), count);
  for (size_t i = 1; i < count; ++i) {
    EXPECT_EQ(pool[i].index, i);
    EXPECT_FALSE(pool[i].isMain);
    EXPECT_NE(pool[i].board, pool[i - 1].board);  // a board of its own
  }
  {
    // The benchmark and swap2 searches run on the main thread alone; the count comes back after.
    const OneThreadScope oneThread(engine);
    EXPECT_EQ(pool.size(), 1u);
  }
  EXPECT_EQ(pool.size(), count);
  MainThread& main = *pool.mainThread();
  EXPECT_EQ(&pool[0], &main);
  EXPECT_EQ(main.index, 0u);
  EXPECT_TRUE(main.isMain);
  EXPECT_EQ(pool.multiPV(), 3u);
  EXPECT_FALSE(main.scoreTrend.scoreAlarm);
  EXPECT_EQ(main.scoreTrend.lastScore, -ScoreInfinite);
  EXPECT_EQ(main.board->width(), 20u);
}

TEST_F(ThreadPoolTest, AWakeRightAfterConstructionIsNeverLost) {
  // The main thread searches an empty root list at once: no reply, the thread idle again.
  for (int i = 0; i < 20; ++i) {
    pool.rebuild(1, 1);
    MainThread& main = *pool.mainThread();
    main.controller = nullptr;
    main.startSearching();
    main.waitForSearchFinished();
    EXPECT_TRUE(pool.stop().load());
    pool.stop() = false;
  }
}

TEST_F(ThreadPoolTest, ChecksComeOftenForSmallNodeLimitsAndWhileTheSearchIsYoung) {
  MainThread& main = *pool.mainThread();
  const struct {
    uint64_t limit, searched;
    int callsCnt;
  } cadence[] = {
      // A node limit: every 1,024th of it, at most every 1,024 nodes.
      {500, 0, 0}, {100'000, 0, 97}, {5'000'000, 0, 1024},
      // The clock: at every node at first, then every sixteenth of the nodes so far.
      {0, 0, 1}, {0, 15, 1}, {0, 160, 10}, {0, 16'384, 1024}, {0, 10'000'000, 1024},
  };
  for (const auto& c : cadence) {
    pool.mainThread()->limits = SearchLimits{};
    pool.mainThread()->limits.nodes = c.limit;
    pool.mainThread()->limits.depth = c.limit ? 0 : 8;  // not time-managed: nothing here stops the search
    pool.mainThread()->limits.startTime = nowMs();
    pool.mainThread()->timeManager.startTime = pool.mainThread()->limits.startTime;
    main.board->setNodeCount(c.searched);
    main.checkTime();
    EXPECT_EQ(main.callsCnt, c.callsCnt) << c.limit << " " << c.searched;
  }

  // A limit of 500: the first check, after 1024 nodes, stops the search.
  pool.mainThread()->limits.nodes = 500;
  pool.stop() = false;
  main.board->setNodeCount(499);
  main.checkTime();
  EXPECT_FALSE(pool.stop().load());
  main.board->setNodeCount(1024);
  main.checkTime();
  EXPECT_TRUE(pool.stop().load());
}

TEST_F(ThreadPoolTest, TheClockStopsTimedSearchesAndTheTurnLimitEveryOther) {
  MainThread& main = *pool.mainThread();
  const uint64_t now = nowMs();
  const struct {
    int depth, turnTime;
    uint64_t nodes;
    int maximumTime;
    uint64_t startedAgo;
    bool stops;
  } cases[] = {
      {0, 990, 0, 500, 100, false},
      {0, 990, 0, 500, 600, true},   // past the maximum time
      {8, 0, 0, 1, 60'000, false},   // depth-limited, no turn limit: only the depth ends it
      {8, 990, 0, 1, 500, false},
      {8, 990, 0, 1, 2000, true},    // depth-limited with a turn limit: the turn limit holds
      {0, 990, 1'000'000'000, 1, 2000, true},  // the same with a node limit
  };
  for (const auto& c : cases) {
    pool.stop() = false;
    pool.mainThread()->limits = SearchLimits{};
    pool.mainThread()->limits.depth = c.depth;
    pool.mainThread()->limits.turnTime = c.turnTime;
    pool.mainThread()->limits.nodes = c.nodes;
    pool.mainThread()->timeManager.startTime = now - c.startedAgo;
    pool.mainThread()->timeManager.maximumTime = c.maximumTime;
    main.board->setNodeCount(0);
    main.checkTime();
    EXPECT_EQ(pool.stop().load(), c.stops)
        << "depth " << c.depth << " turn " << c.turnTime << " after " << c.startedAgo;
  }
}

}  // namespace
}  // namespace tarvin
