// Tests of the time budget of a move.
#include "engine/time_manager.h"

#include <gtest/gtest.h>

#include <climits>

namespace tarvin {
namespace {

SearchLimits clock(int turnTime, int timeLeft, int increment, int overhead, int cells) {
  SearchLimits limits;
  limits.turnTime = turnTime;
  limits.timeLeft = timeLeft;
  limits.increment = increment;
  limits.moveOverhead = overhead;
  limits.boardCells = cells;
  limits.startTime = 1000;
  return limits;
}

TEST(TimeManager, SharesTheClockOverTheMovesStillToPlay) {
  // Expected budgets worked out by hand from the importance curve.
  const struct {
    int turnTime, timeLeft, increment, overhead, cells, stones, base;
    int movesToGo, optimum, maximum;
  } cases[] = {
      // A turn limit of 5 s and 100 s on the clock, empty 20 x 20 board.
      {4890, 99990, 0, 0, 400, 0, 0, 200, 2934, 4890},
      // Later in the game the move matters more.
      {4890, 99990, 0, 0, 400, 80, 0, 160, 4727, 4890},
      // 10 s for the whole game on 15 x 15: a short move in the opening.
      {999999890, 9990, 0, 9, 225, 0, 0, 112, 268, 1640},
      {999999890, 9990, 0, 9, 225, 30, 0, 97, 247, 1534},
      // Plenty on the clock: the turn budget decides.
      {891, 999999990, 0, 976562, 225, 30, 0, 97, 891, 891},
      {171, 999999990, 0, 976562, 225, 30, 0, 97, 171, 171},
      // No clock: one millisecond, time is not managed at all.
      {4890, 0, 0, 0, 400, 10, 0, 195, 1, 1},
      // Three empty points or fewer: one move to go.
      {4890, 99990, 0, 0, 25, 22, 0, 1, 4890, 4890},
  };
  for (const auto& c : cases) {
    SearchLimits limits = clock(c.turnTime, c.timeLeft, c.increment, c.overhead, c.cells);
    TimeManager tm;
    tm.init(limits, c.stones, c.base);
    EXPECT_EQ(limits.movesToGo, c.movesToGo) << c.turnTime << " " << c.timeLeft << " " << c.stones;
    EXPECT_EQ(tm.optimumTime, c.optimum) << c.turnTime << " " << c.timeLeft << " " << c.stones;
    EXPECT_EQ(tm.maximumTime, c.maximum) << c.turnTime << " " << c.timeLeft << " " << c.stones;
    EXPECT_EQ(tm.startTime, 1000u);
  }
}

TEST(TimeManager, TurnBudgetKeepsBackThePipeAndTheStopMargins) {
  const struct {
    int32_t limit, turn, clock;
  } cases[] = {
      {5000, 4890, 4990},  // 10 ms for the pipe, then a tenth of the rest up to 100 ms
      {1000, 891, 990},
      {200, 171, 190},
      {100, 81, 90},
      {11, 1, 1},          // never below 1 ms while a limit is set
      {10, 0, 0},          // nothing left: no limit at all
      {0, 0, 0},
      {-5, 0, 0},
      {INT32_MIN, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(turnBudget(c.limit), c.turn) << c.limit;
    EXPECT_EQ(clockBudget(c.limit), c.clock) << c.limit;
  }
}

TEST(MoveImportance, FallsThroughTheMiddleGameButNeverToZero) {
  EXPECT_NEAR(moveImportance(0), 1.0, 1e-4);
  EXPECT_GT(moveImportance(40), moveImportance(80));
  EXPECT_GT(moveImportance(100000), 0.0);  // so every share of the clock stays defined
}

}  // namespace
}  // namespace tarvin
