#include "search/reductions.h"

#include <gtest/gtest.h>

namespace tarvin {
namespace {

TEST(Reductions, TableFollowsTheCautionFactor) {
  const struct {
    double caution;
    int depth, moveCount;
    int zeroWindow, zeroWindowImproving, pv;
  } cases[] = {
      {2, 10, 10, 3, 2, 0}, {2, 20, 30, 5, 4, 2}, {2, 63, 63, 8, 7, 5}, {2, 1, 40, 1, 0, 0},
      {2, 0, 10, 0, 0, 0},  {2, 10, 0, 0, 0, 0},  {0, 10, 10, 2, 1, 0}, {4, 10, 10, 9, 8, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.caution << " " << c.depth << " " << c.moveCount);
    initSearchTables(c.caution);
    EXPECT_EQ(Reductions[0][0][c.depth][c.moveCount], c.zeroWindow);
    EXPECT_EQ(Reductions[0][1][c.depth][c.moveCount], c.zeroWindowImproving);
    EXPECT_EQ(Reductions[1][0][c.depth][c.moveCount], c.pv);
    EXPECT_EQ(Reductions[1][1][c.depth][c.moveCount], c.pv);
  }
  initSearchTables(2);
}

}  // namespace
}  // namespace tarvin
