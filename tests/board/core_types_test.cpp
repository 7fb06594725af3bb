// The core types of the board: point codes, colours and the stone content of move words.
#include <gtest/gtest.h>

#include "board/colour.h"
#include "board/move.h"
#include "board/point.h"

namespace tarvin {
namespace {

// Every point a code can name packs and unpacks to itself, and a generated move built from it
// reads back the same point whatever other bits it carries; the stone it places keeps the point
// and colour and leaves the direction, threat data and forcing flag behind.
TEST(CoreTypes, PointCodesRoundTrip) {
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 32; ++y) {
      const Point p{x, y};
      ASSERT_LT(p.code(), 1 << PointCodeBits);
      EXPECT_EQ(Point::fromCode(p.code()), p);
      const Move stone = toMove(x, y, ContentColour2);
      const GeneratedMove m = stone | (3u << 12) | (0x7FFu << 14) | ForcingFlag;
      EXPECT_EQ(movePointOf(m), p);
      EXPECT_EQ(moveX(m), x);
      EXPECT_EQ(moveY(m), y);
      EXPECT_EQ(stoneMove(m), stone);
      EXPECT_TRUE(isForcing(m));
      EXPECT_FALSE(isForcing(stoneMove(m)));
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
