// Tests of the move-ordering statistics' updates.
#include "search/history.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvin {
namespace {

TEST(History, UpdateStatsRewardsBestAndPunishesTriedMoves) {
  auto h = std::make_unique<HistoryTables>();
  h->clear();
  SearchStackEntry stack[8] = {};
  SearchStackEntry* ss = stack + 7;
  // Rows of the moves 1, 2, 4 and 6 plies above; the 3- and 5-ply ones are never read.
  ContinuationRow& r1 = h->continuationHistory[0x421];
  ContinuationRow& r2 = h->continuationHistory[0x422];
  ContinuationRow& r4 = h->continuationHistory[0x424];
  ContinuationRow& r6 = h->continuationHistory[0x426];
  (ss - 1)->contHistory = r1;
  (ss - 2)->contHistory = r2;
  (ss - 3)->contHistory = h->continuationHistory[0x423];
  (ss - 4)->contHistory = r4;
  (ss - 6)->contHistory = r6;
  (ss - 1)->currentMove = Move{0x421};

  // The killer and the counter-move keep the picked word: offered again, it is still forcing.
  const GeneratedMove best{0x443 | ForcingFlag};
  const Move tried{0x465};
  updateStats(*h, ss, best, &tried, 1, 16);
  EXPECT_EQ(ss->killer, best);
  EXPECT_EQ(h->counterMoves[0x421], best);
  EXPECT_EQ(h->moveHistory[0x443], 512);
  EXPECT_EQ(h->moveHistory[0x465], -512);
  EXPECT_EQ(r1[0x443], 512);
  EXPECT_EQ(r2[0x443], 512);
  EXPECT_EQ(r4[0x443], 512);
  EXPECT_EQ(r6[0x443], 256);
  EXPECT_EQ(r6[0x465], -256);
  EXPECT_EQ(h->continuationHistory[0x423][0x443], 0);

  // A second reward gains less: 512 + 512 - 512 * 16 / 324.
  updateStats(*h, ss, best, nullptr, 0, 16);
  EXPECT_EQ(h->moveHistory[0x443], 999);
  EXPECT_EQ(r1[0x443], 1024 - 512 * 16 / 936);

  // Too large for the tables of plies 1, 2, 4 and moveHistory; half of it still fits ply 6.
  const int before6 = r6[0x443];
  updateStats(*h, ss, best, nullptr, 0, 324);
  EXPECT_EQ(h->moveHistory[0x443], 999);
  EXPECT_EQ(r1[0x443], 1024 - 512 * 16 / 936);
  EXPECT_EQ(r6[0x443], before6 + 32 * 162 - before6 * 162 / 936);

  // No counter-move after a pass.
  (ss - 1)->currentMove = NullMove;
  updateStats(*h, ss, GeneratedMove{0x444}, nullptr, 0, 4);
  EXPECT_EQ(h->counterMoves[NullMove.code()], GeneratedMove{});
}

}  // namespace
}  // namespace tarvin
