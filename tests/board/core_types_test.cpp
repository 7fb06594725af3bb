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
      const Move placed = Move::at(x, y, Content::Colour2);
      const GeneratedMove m{placed.word() | (3u << 12) | (0x7FFu << 14) | ForcingFlag};
      const Move stone = m.stone();
      EXPECT_EQ(stone.point(), p.code());
      EXPECT_EQ(stone.x(), x);
      EXPECT_EQ(stone.y(), y);
      EXPECT_EQ(stone.content(), Content::Colour2);
      EXPECT_EQ(stone, placed);
      EXPECT_EQ(stone, Move::stone(Colour::Two, p.code()));
      // The two colours of a point key apart; a blocked point keys like a colour-1 stone.
      EXPECT_NE(Move::stone(Colour::One, p.code()).code(), stone.code());
      EXPECT_EQ(Move::at(x, y, Content::Block).code(), Move::stone(Colour::One, p.code()).code());
      EXPECT_TRUE(m.isForcing());
      EXPECT_FALSE(GeneratedMove{stone}.isForcing());
    }
  }
  // The pass of the search is the "no point" code.
  EXPECT_EQ(NullMove, Move::at(NoCoordinate, NoCoordinate, Content::Empty));
  EXPECT_FALSE(NoMove);
}

TEST(CoreTypes, ColoursHaveOneOppositeAndOneContent) {
  for (Colour c : {Colour::One, Colour::Two}) {
    EXPECT_NE(~c, c);
    EXPECT_EQ(~~c, c);
    EXPECT_EQ(colourAt(colourIndex(c)), c);
    EXPECT_EQ(Move::stone(c, pointIndex(3, 4)).colour(), c);
  }
  EXPECT_EQ(contentOf(Colour::One), Content::Colour1);
  EXPECT_EQ(contentOf(Colour::Two), Content::Colour2);
  EXPECT_EQ(colourIndex(Colour::One), 0);  // the first half of every per-colour table
}

}  // namespace
}  // namespace tarvin
