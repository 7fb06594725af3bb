// The core types of the board: point codes, colours and the stone content of move words.
#include <gtest/gtest.h>

#include "board/colour.h"
#include "board/move.h"
#include "board/point.h"

namespace tarvin {
namespace {

// Every point a code can name packs and unpacks to itself, and the stone of a generated move
// built from it keeps the point and colour whatever other bits the word carries, leaving the
// direction, threat data and forcing flag behind.
TEST(CoreTypes, PointCodesRoundTrip) {
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 32; ++y) {
      const Point p{x, y};
      ASSERT_LT(p.code(), 1 << PointCodeBits);
      EXPECT_EQ(Point::fromCode(p.code()), p);
      const GeneratedMove m{toMove(x, y, ContentColour2) | (3u << 12) | (0x7FFu << 14) |
                            ForcingFlag};
      const Move stone = stoneMove(m);
      EXPECT_EQ(movePointOf(stone), p);
      EXPECT_EQ(moveX(stone), x);
      EXPECT_EQ(moveY(stone), y);
      EXPECT_EQ(moveContent(stone), ContentColour2);
      EXPECT_EQ(stone, toMove(x, y, ContentColour2));
      EXPECT_TRUE(isForcing(m));
      EXPECT_FALSE(isForcing(GeneratedMove{stone}));
    }
  }
  // The pass of the search is the "no point" code.
  EXPECT_EQ(movePointOf(NullMove), (Point{NoCoordinate, NoCoordinate}));
}

TEST(CoreTypes, ColoursHaveOneOppositeAndOneContent) {
  for (Colour c : {Colour::One, Colour::Two}) {
    EXPECT_NE(~c, c);
    EXPECT_EQ(~~c, c);
    EXPECT_EQ(colourAt(colourIndex(c)), c);
    EXPECT_EQ(colourOf(toMove(3, 4, contentOf(c))), c);
  }
  EXPECT_EQ(contentOf(Colour::One), ContentColour1);
  EXPECT_EQ(contentOf(Colour::Two), ContentColour2);
  EXPECT_EQ(colourIndex(Colour::One), 0);  // the first half of every per-colour table
}

}  // namespace
}  // namespace tarvin
