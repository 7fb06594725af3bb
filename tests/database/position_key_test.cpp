// Tests of position keys: one key for every image and move order of a position.
#include "database/position_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "database_fixture.h"

namespace tarvin {
namespace {

using testing::Bytes;
using testing::movesOf;
using testing::rawRecord;

TEST(PositionKey, CornerStoneImagesOnSquareAndOblongBoards) {
  const KeyPoint square[SymmetryCount] = {{0, 0},   {14, 0},  {0, 14}, {0, 0},
                                          {14, 14}, {14, 14}, {14, 0}, {0, 14}};
  const KeyPoint oblong[SymmetryCount] = {{0, 0},   {19, 0}, {0, 14}, {0, 0},
                                          {0, 0},   {19, 14}, {0, 0}, {0, 0}};
  for (int s = 0; s < SymmetryCount; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(symmetryImage(s, 0, 0, 15, 15), square[s]);
    EXPECT_EQ(symmetryImage(s, 0, 0, 20, 15), oblong[s]);
  }
  // Away from the corner the oblong copies 3, 4, 6 and 7 still leave the point where it is.
  for (int s : {3, 4, 6, 7}) EXPECT_EQ(symmetryImage(s, 5, 2, 20, 15), (KeyPoint{5, 2}));
}

TEST(PositionKey, EveryCornerStoneOfA15x15BoardHasTheCornerKey) {
  const Bytes expected{5, 0, 9, 15, 15, 0, 0, 5, 0, 0, 0, 0, 0, 0};
  for (auto [x, y] : {std::pair{0, 0}, {14, 0}, {0, 14}, {14, 14}}) {
    SCOPED_TRACE(::testing::Message() << x << "," << y);
    EXPECT_EQ(makePositionKey(movesOf({{x, y}}), 15, 15).bytes, expected);
  }
}

TEST(PositionKey, OblongBoardsOnlyMirrorAndTurnHalfway) {
  // (1, 0) and (0, 1) are transposes of each other: one key on a square board, two on 20 x 15.
  EXPECT_EQ(makePositionKey(movesOf({{1, 0}}), 15, 15), makePositionKey(movesOf({{0, 1}}), 15, 15));
  EXPECT_NE(makePositionKey(movesOf({{1, 0}}), 20, 15), makePositionKey(movesOf({{0, 1}}), 20, 15));
  EXPECT_EQ(makePositionKey(movesOf({{1, 0}}), 20, 15),
            makePositionKey(movesOf({{18, 14}}), 20, 15));
  EXPECT_EQ(makePositionKey(movesOf({{1, 0}}), 20, 15).bytes,
            (Bytes{5, 0, 9, 20, 15, 1, 0, 5, 0, 0, 0, 0, 0, 0}));
}

TEST(PositionKey, GroupsAreSortedAndTheFirstMoverComesFirst) {
  // First player (9,3), (2,5), (2,1); second player (4,4), (0,7). Whatever image wins, the key
  // holds the three first-player stones first, each group in (column, row) order.
  const DatabaseRecord key = makePositionKey(movesOf({{9, 3}, {4, 4}, {2, 5}, {0, 7}, {2, 1}}), 20, 20);
  ASSERT_EQ(key.keyLength(), 13);
  const uint8_t* k = key.key();
  EXPECT_EQ((Bytes{k[0], k[1], k[2]}), (Bytes{9, 20, 20}));
  auto sortedGroup = [](const uint8_t* at, int stones) {
    for (int i = 1; i < stones; ++i)
      if (std::pair{at[2 * i - 2], at[2 * i - 1]} > std::pair{at[2 * i], at[2 * i + 1]}) return false;
    return true;
  };
  EXPECT_TRUE(sortedGroup(k + 3, 3));
  EXPECT_TRUE(sortedGroup(k + 9, 2));

  // Swapping who moved first changes the key; the centre is fixed by every symmetry.
  EXPECT_NE(makePositionKey(movesOf({{7, 7}, {8, 8}}), 15, 15),
            makePositionKey(movesOf({{8, 8}, {7, 7}}), 15, 15));
}

TEST(PositionKey, ImagesAndMoveOrdersOfAPositionShareOneKey) {
  std::mt19937 random(20240611);
  const std::pair<int, int> boards[] = {{15, 15}, {20, 20}, {20, 15}, {5, 7}};
  for (auto [width, height] : boards) {
    for (int trial = 0; trial < 60; ++trial) {
      SCOPED_TRACE(::testing::Message() << width << "x" << height << " trial " << trial);
      const int stones = 1 + static_cast<int>(random() % static_cast<unsigned>(std::min(40, width * height)));
      std::set<std::pair<int, int>> used;
      std::vector<Move> moves;
      while (static_cast<int>(moves.size()) < stones) {
        const int x = static_cast<int>(random() % static_cast<unsigned>(width));
        const int y = static_cast<int>(random() % static_cast<unsigned>(height));
        if (!used.insert({x, y}).second) continue;
        moves.push_back(Move::at(x, y, moves.size() % 2 ? Content::Colour2 : Content::Colour1));
      }
      const DatabaseRecord key = makePositionKey(moves, width, height);

      for (int s = 0; s < SymmetryCount; ++s) {
        std::vector<Move> image;
        for (Move m : moves) {
          const KeyPoint p = symmetryImage(s, m.x(), m.y(), width, height);
          image.push_back(Move::at(p.x, p.y, m.content()));
        }
        EXPECT_EQ(makePositionKey(image, width, height), key) << "image " << s;
      }

      // Another order of the same stones: each player's moves shuffled among themselves.
      std::vector<Move> first, second, reordered;
      for (size_t i = 0; i < moves.size(); ++i) (i % 2 ? second : first).push_back(moves[i]);
      std::shuffle(first.begin(), first.end(), random);
      std::shuffle(second.begin(), second.end(), random);
      for (size_t i = 0; i < moves.size(); ++i)
        reordered.push_back(i % 2 ? second[i / 2] : first[i / 2]);
      EXPECT_EQ(makePositionKey(reordered, width, height), key);

      DatabaseRecord again = key;
      EXPECT_EQ(canonicalize(again), key);
    }
  }
}

TEST(PositionKey, RecordsThatAreNotPositionKeysStayAsTheyAre) {
  for (const Bytes& k : {Bytes{}, Bytes{9}, Bytes{9, 15}, Bytes{9, 15, 15, 14, 14, 3}}) {
    DatabaseRecord record = rawRecord(k, Bytes{'w'});
    const DatabaseRecord before = record;
    EXPECT_EQ(canonicalize(record), before);
    EXPECT_EQ(record, before);
  }
}

}  // namespace
}  // namespace tarvin
