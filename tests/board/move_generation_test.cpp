// Threat, defence and root-candidate generators on drawn positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/move_generation.h"
#include "support/diagram.h"

namespace tarvin {
namespace {

using Points = std::vector<std::pair<int, int>>;

class MoveGeneration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparePatternTables(); }
};

Points pointsOf(const MoveItem* begin, const MoveItem* end) {
  Points out;
  for (const MoveItem* m = begin; m != end; ++m) out.emplace_back(m->move.stone().x(), m->move.stone().y());
  return out;
}

Points sorted(Points p) {
  std::sort(p.begin(), p.end());
  return p;
}

// Every generated word carries the mover's colour and names an empty point, once.
void expectPlayable(const Board& b, const MoveItem* begin, const MoveItem* end) {
  const Content colour = contentOf(b.toMove());
  Points seen;
  for (const MoveItem* m = begin; m != end; ++m) {
    EXPECT_EQ(m->move.stone().content(), colour);
    EXPECT_TRUE(b.onBoard(m->move.stone().x(), m->move.stone().y()));
    EXPECT_EQ(b.cell(m->move.stone().point()), Content::Empty);
    seen.emplace_back(m->move.stone().x(), m->move.stone().y());
  }
  seen = sorted(seen);
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a point was written twice";
}

TEST_F(MoveGeneration, ExpandMaskMovesThePointAlongTheEntryDirection) {
  // Anti-diagonal entry (step 31) at (6, 6) with mask bits 3, 4 and 9 (offsets -2, -1, +4).
  const uint32_t entry = static_cast<uint32_t>(pointIndex(6, 6)) | threatColourBits(Colour::Two) | (2u << 12) |
                         ((0x218u) << 14) | (2u << 25) | (8u << 27);
  MoveItem items[11];
  const Points got = pointsOf(items, expandMask(entry, items));
  EXPECT_EQ(got, (Points{{4, 8}, {5, 7}, {10, 2}}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i].move.word() & ~0x3FFu, entry & ~0x3FFu);

  uint32_t words[11];
  EXPECT_EQ(expandMask(entry, words) - words, 3);
  EXPECT_EQ(words[2], items[2].move.word());
}

TEST_F(MoveGeneration, OwnFivePointComesFirstAndAloneAmongThreats) {
  // X: a four closed by O on the left (five-point (6,2), far end (7,2)) and a split two.
  auto b = parseDiagram(R"(
    . . . . . . . . . .
    . . . . . . . . . .
    . O X X X X . . . .
    . . . . . . . . . .
    . . . . . . . . . .
    . . . . . X . X . .
    . . . . . . . . . .
    . O . O . . . . . .
    . . . . . . . . . .
    . . . . . . . . . .
  )");
  MoveItem out[MaxGeneratedMoves];
  MoveItem* end = defenceMoves(*b, out);
  ASSERT_GE(end - out, 1);
  EXPECT_EQ(pointsOf(out, out + 1), (Points{{6, 2}}));
  for (MoveItem* m = out; m != end; ++m) EXPECT_TRUE(m->move.isForcing());
  expectPlayable(*b, out, end);

  end = threatMoves(*b, out);
  EXPECT_EQ(pointsOf(out, end), (Points{{6, 2}}));
  expectPlayable(*b, out, end);
}

// The opponent's single five-point, and the far end when our stone already closes that five.
TEST_F(MoveGeneration, FiveBlockAddsTheFarEndOnlyWhenOurStoneClosesTheFive) {
  struct Case {
    const char* name;
    const char* diagram;
    Points defences;
  };
  const Case cases[] = {
      {"our stone closes the five", R"(
        . . . . . . . . .
        . X O O O O . . .
        . . . . . . . . .
        . . . X . . X . .
        . . . . . . . . .
      )", {{6, 1}, {7, 1}}},
      {"a blocked point closes it", R"(
        . . . . . . . . .
        . # O O O O . . .
        . . . . . . . . .
        . . . X . . X . .
        . . . . . . . . .
      )", {{6, 1}}},
      {"the edge closes it", R"(
        . . . . . . . . .
        O O O O . . . . .
        . . . . . . . . .
        . . . X . . X . .
        . . . . . . . . .
      )", {{4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = parseDiagram(c.diagram);
    MoveItem out[MaxGeneratedMoves];
    MoveItem* end = defenceMoves(*b, out);
    EXPECT_EQ(pointsOf(out, end), c.defences);
    for (MoveItem* m = out; m != end; ++m) EXPECT_TRUE(m->move.isForcing());
    expectPlayable(*b, out, end);
  }
}

TEST_F(MoveGeneration, OpenThreeIsMetAtItsEndsAndFarEndsWithOurFoursAfterThem) {
  // O's open three on row 7 threatens an open four at (4,7) or (8,7). X has a closed three on
  // row 1, so its four-making points are offered as counter-attacks after the blocks.
  auto b = parseDiagram(R"(
    . . . . . . . . . . . . .
    O X X X . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . O O O . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
  )");
  MoveItem out[MaxGeneratedMoves];
  MoveItem* end = defenceMoves(*b, out);
  expectPlayable(*b, out, end);
  const Points got = pointsOf(out, end);
  ASSERT_GE(got.size(), 2u);
  // The blocks: O's open-four points and, on each side, the two empty points beyond them.
  const Points blocks{{2, 7}, {3, 7}, {4, 7}, {8, 7}, {9, 7}, {10, 7}};
  const Points counters{{4, 1}, {5, 1}};
  Points expected = blocks;
  expected.insert(expected.end(), counters.begin(), counters.end());
  EXPECT_EQ(sorted(got), sorted(expected));
  EXPECT_TRUE(got[0] == std::make_pair(4, 7) || got[0] == std::make_pair(8, 7));
  // Our fours come only after both of O's open-four points.
  const auto firstCounter = std::find_first_of(got.begin(), got.end(), counters.begin(), counters.end());
  EXPECT_NE(std::find(got.begin(), firstCounter, std::make_pair(4, 7)), firstCounter);
  EXPECT_NE(std::find(got.begin(), firstCounter, std::make_pair(8, 7)), firstCounter);
}

// The first stage that applies decides: our five before their five, their five before our
// open four, their open four before our four-three.
TEST_F(MoveGeneration, DefenceStagesGoFromFivesDownward) {
  struct Case {
    const char* name;
    const char* diagram;
    Points defences;
  };
  const Case cases[] = {
      {"our five before blocking theirs", R"(
        . . . . . . . . . .
        . O X X X X . . . .
        . . . . . . . . . .
        . X O O O O . . . .
        . . . . . . . . . .
      )", {{6, 1}, {7, 1}}},
      {"blocking their five before our open four", R"(
        . . . . . . . . . .
        . . . X X X . . . .
        . . . . . . . . . .
        . X O O O O . . . .
        . . . . . . . . . .
      )", {{6, 3}, {7, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = parseDiagram(c.diagram);
    MoveItem out[MaxGeneratedMoves];
    EXPECT_EQ(pointsOf(out, defenceMoves(*b, out)), c.defences);
  }
}

TEST_F(MoveGeneration, TheirOpenFourThreatComesBeforeOurFourThree) {
  // X can make a four-three at (4,4) (four on row 4, open three on column 4); O threatens an
  // open four on row 9. The answer is stage "their open four": blocks, then our fours as
  // points, but not our four-three entries with their masks.
  auto b = parseDiagram(R"(
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . X . . . . . . .
    . . . . X . . . . . . .
    O X X X . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . O O O . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
  )");
  MoveItem out[MaxGeneratedMoves];
  MoveItem* end = defenceMoves(*b, out);
  expectPlayable(*b, out, end);
  const Points got = pointsOf(out, end);
  ASSERT_FALSE(got.empty());
  EXPECT_TRUE(got[0] == std::make_pair(4, 9) || got[0] == std::make_pair(8, 9));
  const MoveItem* ours = std::find_if(out, end, [](const MoveItem& m) {
    return m.move.stone().point() == pointIndex(4, 4);
  });
  ASSERT_NE(ours, end);
  EXPECT_EQ(ours->move.word() & ~0xFFFu, 0u) << "a plain point, not the four-three entry";
}

TEST_F(MoveGeneration, FourThreeThreatsDependOnTheOpponentsFoursOnTheBlock) {
  // X makes a four-three at (5,5): four on row 5 (block at (6,5)), open three on column 5.
  const char* free = R"(
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . X . . . . . .
    . . . . . X . . . . . .
    . O X X X . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
  )";
  // The same with an O three on column 6, so that O's stone on the block point (6,5) would be an
  // O four.
  const char* answered = R"(
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . O . . . . .
    . . . . . X O . . . . .
    . . . . . X O . . . . .
    . O X X X . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
  )";
  for (bool isAnswered : {false, true}) {
    SCOPED_TRACE(isAnswered ? "answered" : "free");
    auto b = parseDiagram(isAnswered ? answered : free);
    ASSERT_GT(b->classCount(Colour::One, ClassFourThree), 0);
    MoveItem out[MaxGeneratedMoves];
    MoveItem* end = threatMoves(*b, out);
    expectPlayable(*b, out, end);
    const Points got = pointsOf(out, end);
    bool onlyFourThrees = true;
    for (const MoveItem* m = out; m != end; ++m)
      onlyFourThrees = onlyFourThrees && threatClass(m->move.word()) == ClassFourThree;
    EXPECT_EQ(onlyFourThrees, !isAnswered) << ::testing::PrintToString(got);
    EXPECT_NE(std::find(got.begin(), got.end(), std::make_pair(5, 5)), got.end());
  }
}

// O threatens a four-three at (6,6): a four on row 6 (blocks (7,6) and (8,6)) and a split three
// on column 6. X has fours on row 12 and a two on column 8 next to the four's blocks.
const char* const TheirFourThree = R"(
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . O . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . O . . . . . . . .
    . . X O O O . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . X . . . . . .
    . . . . . . . . X . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . O X X X . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
  )";

TEST_F(MoveGeneration, TheirFourThreeIsMetAtItsPointsAlongItsThreeAndWithOurThrees) {
  auto b = parseDiagram(TheirFourThree);
  MoveItem out[MaxGeneratedMoves];
  MoveItem* end = defenceMoves(*b, out);
  expectPlayable(*b, out, end);
  const Points got = pointsOf(out, end);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], std::make_pair(6, 6));
  auto has = [&](int x, int y) { return std::find(got.begin(), got.end(), std::make_pair(x, y)) != got.end(); };
  EXPECT_TRUE(has(7, 6) && has(8, 6)) << "the blocks of the four";
  EXPECT_TRUE(has(5, 12) && has(6, 12)) << "our fours";
  // Along the three, over O's stones: three empty points on each side, no more.
  EXPECT_TRUE(has(6, 1) && has(6, 2) && has(6, 4) && has(6, 7) && has(6, 8) && has(6, 9));
  EXPECT_FALSE(has(6, 0) || has(6, 10));
  // Around the block (8,6), over our stones, up to four steps: where we make a three.
  EXPECT_TRUE(has(8, 7) && has(8, 10));
  EXPECT_FALSE(has(8, 11));
}

TEST_F(MoveGeneration, OurFourOnTheirFourThreeBlockHandsOverTheWholeArea) {
  // As above, with an X three on column 7 whose four lands on the block (7,6).
  auto b = parseDiagram(R"(
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . O . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . O . . . . . . . .
    . . X O O O . . . . . . . . .
    . . . . . . . X . . . . . . .
    . . . . . . . X . . . . . . .
    . . . . . . . X . . . . . . .
    . . . . . . . O . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
  )");
  MoveItem out[MaxGeneratedMoves];
  MoveItem* end = defenceMoves(*b, out);
  expectPlayable(*b, out, end);
  const Points got = pointsOf(out, end);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], std::make_pair(6, 6));
  Points area;
  for (int x = 0; x < 15; ++x)
    for (int y = 0; y < 15; ++y)
      if (b->isEmpty(pointIndex(x, y)) && ((b->area()[x + 3] >> (y + 3)) & 1)) area.emplace_back(x, y);
  EXPECT_EQ(sorted(got), area);
}

TEST_F(MoveGeneration, RootCandidates) {
  MoveList list;
  {
    SCOPED_TRACE("empty board: the centre");
    auto b = std::make_unique<Board>(15, 15);
    rootCandidates(*b, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.items[0].move.stone(), Move::at(7, 7, Content::Colour1));
  }
  {
    SCOPED_TRACE("a five stands: nothing");
    auto b = parseDiagram(R"(
      . . . . . . . . .
      . X X X X X . . .
      . . . . . . . . .
      . O O O O . . . .
      . . . . . . . . .
    )", false);
    rootCandidates(*b, list);
    EXPECT_TRUE(list.empty());
  }
  {
    SCOPED_TRACE("one stone: every quiet point around it, for the side to move");
    auto b = std::make_unique<Board>(15, 15);
    b->makeMove(Move::at(7, 7, Content::Colour1));
    rootCandidates(*b, list);
    // 24 points within two steps and the 8 points three steps away on the lines.
    EXPECT_EQ(list.size(), 32u);
    expectPlayable(*b, list.begin(), list.end());
    const Points got = pointsOf(list.begin(), list.end());
    EXPECT_EQ(got, sorted(got)) << "column by column, rows ascending";
  }
}

}  // namespace
}  // namespace tarvin
