// Tests of the reduction tables.
#include "search/reductions.h"

#include <gtest/gtest.h>

namespace tarvin {
namespace {

// Compares looked-up reductions with fixed numbers for several caution values, depths and move
// counts. Each row asks the table for all four settings of its two flags. A depth or move count of
// 0 gives no reduction.
TEST(Reductions, TableFollowsTheCautionFactor) {
  const struct {
    int caution;
    int depth, moveCount;
    int zeroWindow, zeroWindowImproving, pv;
  } cases[] = {
      {2, 10, 10, 3, 2, 0}, {2, 20, 30, 5, 4, 2}, {2, 63, 63, 8, 7, 5}, {2, 1, 40, 1, 0, 0},
      {2, 0, 10, 0, 0, 0},  {2, 10, 0, 0, 0, 0},  {0, 10, 10, 2, 1, 0}, {4, 10, 10, 9, 8, 6},
      {2, 90, 200, 8, 7, 5},  // past the table's end: its last entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.caution << " " << c.depth << " " << c.moveCount);
    const ReductionTable& table = reductionTable(EvaluationKind::Standard, c.caution);
    EXPECT_EQ(table.at(false, false, c.depth, c.moveCount), c.zeroWindow);
    EXPECT_EQ(table.at(false, true, c.depth, c.moveCount), c.zeroWindowImproving);
    // Both lookups with the first flag set share one column: the second flag must not change the
    // result there.
    EXPECT_EQ(table.at(true, false, c.depth, c.moveCount), c.pv);
    EXPECT_EQ(table.at(true, true, c.depth, c.moveCount), c.pv);
  }
}

}  // namespace
}  // namespace tarvin
