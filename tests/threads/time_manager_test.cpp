#include "threads/time_manager.h"

#include <gtest/gtest.h>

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
      {4990, 99990, 0, 0, 400, 0, 0, 200, 2934, 4890},
      // Later in the game the move matters more.
      {4990, 99990, 0, 0, 400, 80, 0, 160, 4727, 4890},
      // 10 s for the whole game on 15 x 15: a short move in the opening.
      {999999990, 9990, 0, 9, 225, 0, 0, 112, 268, 1640},
      {999999990, 9990, 0, 9, 225, 30, 0, 97, 247, 1534},
      // Plenty on the clock: the turn limit decides, less what the move's way back takes.
      {990, 999999990, 0, 976562, 225, 30, 0, 97, 891, 891},
      {190, 999999990, 0, 976562, 225, 30, 0, 97, 171, 171},
      // No clock: one millisecond, time is not managed at all.
      {4990, 0, 0, 0, 400, 10, 0, 195, 1, 1},
      // Three empty points or fewer: one move to go.
      {4990, 99990, 0, 0, 25, 22, 0, 1, 4890, 4890},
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

TEST(MoveImportance, FallsThroughTheMiddleGameButNeverToZero) {
  EXPECT_NEAR(moveImportance(0), 1.0, 1e-4);
  EXPECT_GT(moveImportance(40), moveImportance(80));
  EXPECT_GT(moveImportance(100000), 0.0);  // so every share of the clock stays defined
}

}  // namespace
}  // namespace tarvin
