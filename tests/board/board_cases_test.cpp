// Board behaviour at its edges: the empty position, the positional bonus, the candidate area,
// keys, colour swapping, walls, the bookkeeping of pushes and passes, and positions that fill
// the capacities of the per-ply records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>

#include "board/board.h"
#include "board_check.h"
#include "support/diagram.h"

namespace tarvin {
namespace {

class BoardCases : public ::testing::Test {
 protected:
  // The pattern tables are shared by the whole process, so one call before the first test of the
  // suite serves them all.
  static void SetUpTestSuite() { preparePatternTables(); }
};

// The expected key is the XOR of the moves in the history, which holds no passes. Call this only
// with an even number of passes in effect, or the key will disagree by nullMoveKey.
void expectConsistent(const Board& b) {
  const std::string why = inconsistency(b, historyKey(b));
  EXPECT_TRUE(why.empty()) << why << renderDiagram(b);
}

TEST_F(BoardCases, ResetGivesTheEmptyPosition) {
  // One stone and one wall are placed first, so that reset has both kinds of content to clear.
  auto b = std::make_unique<Board>(15, 15);
  b->makeMove(Move::at(7, 7, Content::Colour1));
  b->makeMove(Move::at(3, 4, Content::Block));
  b->reset();
  EXPECT_EQ(b->key(), 0u);
  EXPECT_EQ(b->moveCount(), 0u);
  EXPECT_EQ(b->toMove(), Colour::One);
  EXPECT_EQ(b->firstMover(), Colour::One);
  EXPECT_EQ(b->plyDepth(), 0);
  EXPECT_EQ(b->evalSum(), 0);
  for (Colour c : {Colour::One, Colour::Two}) {
    // With nothing placed, all 15 x 15 = 225 points count under ClassNone for either colour.
    EXPECT_EQ(b->classCount(c, ClassNone), 225);
    EXPECT_EQ(b->threats(c).count, 0u);
    EXPECT_FALSE(b->fourFlag(c));
  }
  for (int k = 0; k < AreaWords; ++k) EXPECT_EQ(b->area()[k], 0u) << "area word " << k;
  // Each column word has one bit per y, so a height of 15 gives the fifteen low bits, 0x7FFF.
  // Columns from 15 up lie off the board and must read as having no empty points.
  for (int x = 0; x < 32; ++x) EXPECT_EQ(b->emptyBits(x), x < 15 ? 0x7FFFu : 0u) << "column " << x;
  expectConsistent(*b);
}

TEST_F(BoardCases, PositionalBonusCountsFivesThroughEachPoint) {
  // The expected count runs from 0 in the corners to 8 in the middle. The point (4, 10) lies four
  // steps from two edges and already reaches 8, the same as the centre.
  struct {
    int x, y, n;
  } const counts[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 2},
                      {1, 1, 3}, {1, 4, 5}, {7, 7, 8}, {4, 10, 8}, {14, 14, 0}};
  for (const auto& c : counts)
    EXPECT_EQ(Board::positionalCount(15, 15, c.x, c.y), c.n) << c.x << "," << c.y;

  // 4 x the sum over the 7 x 7 square, less the board mean.
  auto b15 = std::make_unique<Board>(15, 15);
  // The square around (7, 7) spans 4 to 10 in both coordinates, so (4, 10) from the table above is
  // one of its corners. With a count of 8 on all 49 points the first term is 4 x 392 = 1568, and
  // 806 then leaves 762 for the mean.
  EXPECT_EQ(b15->positionalBonus(pointIndex(7, 7)), 806);
  auto b20 = std::make_unique<Board>(20, 20);
  // The same full square gives 1568 again, but fewer of the points on a larger board lie near an
  // edge. The mean rises to 938 and the bonus falls to 630.
  EXPECT_EQ(b20->positionalBonus(pointIndex(10, 10)), 630);
  // The bonus depends only on the size: a 9 x 13 board is its 13 x 9 turned over.
  auto tall = std::make_unique<Board>(9, 13);
  auto wide = std::make_unique<Board>(13, 9);
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 13; ++y)
      EXPECT_EQ(tall->positionalBonus(pointIndex(x, y)), wide->positionalBonus(pointIndex(y, x)));
}

// Points of the candidate area, in board coordinates.
std::set<std::pair<int, int>> areaPoints(const Board& b) {
  std::set<std::pair<int, int>> points;
  // The area is stored with a margin of three in both coordinates, so point (0, 0) is bit 3 of
  // word 3. Bits in the margin are never read here, which keeps the result to points on the board.
  for (int x = 0; x < static_cast<int>(b.width()); ++x)
    for (int y = 0; y < static_cast<int>(b.height()); ++y)
      if ((b.area()[x + 3] >> (y + 3)) & 1) points.insert({x, y});
  return points;
}

TEST_F(BoardCases, CandidateArea) {
  auto b = std::make_unique<Board>(15, 15);
  b->makeMove(Move::at(7, 7, Content::Colour1));
  std::set<std::pair<int, int>> expected;
  for (int dx = -3; dx <= 3; ++dx) {
    for (int dy = -3; dy <= 3; ++dy) {
      // A stone marks the 5 x 5 square around it, and beyond that only the eight points exactly
      // three steps away along a row, column or diagonal. Without the stone's own point that makes
      // 24 + 8 = 32 points. From (7, 7) they all fall on the board, so no clipping is involved.
      const bool near = std::max(std::abs(dx), std::abs(dy)) <= 2;
      const bool star = (dx % 3 == 0) && (dy % 3 == 0);
      if ((near || star) && (dx || dy)) expected.insert({7 + dx, 7 + dy});
    }
  }
  EXPECT_EQ(areaPoints(*b), expected);

  // extendArea adds the rectangle spanned by every move and the centre.
  b->reset();
  b->makeMove(Move::at(1, 2, Content::Colour1));
  b->makeMove(Move::at(12, 9, Content::Colour2));
  // The centre (7, 7) already lies between the two stones, so the rectangle is the one they span:
  // x from 1 to 12 and y from 2 to 9.
  b->extendArea();
  const auto points = areaPoints(*b);
  for (int x = 1; x <= 12; ++x)
    for (int y = 2; y <= 9; ++y) EXPECT_TRUE(points.count({x, y})) << x << "," << y;
  // This point is four rows below the rectangle and out of reach of both stones. It shows that the
  // area was not simply extended to the whole board.
  EXPECT_FALSE(points.count({6, 13}));

  // On an empty board it changes nothing.
  b->reset();
  // With no move to span from, not even the centre gets marked.
  b->extendArea();
  EXPECT_TRUE(areaPoints(*b).empty());
}

TEST_F(BoardCases, KeysOfWallsStonesAndPasses) {
  auto wall = std::make_unique<Board>(15, 15);
  auto stone = std::make_unique<Board>(15, 15);
  auto other = std::make_unique<Board>(15, 15);
  wall->makeMove(Move::at(4, 9, Content::Block));
  stone->makeMove(Move::at(4, 9, Content::Colour1));
  other->makeMove(Move::at(4, 9, Content::Colour2));
  // A wall has the same key as a colour-1 stone on the same point, so the key alone cannot tell
  // these two positions apart.
  EXPECT_EQ(wall->key(), stone->key());
  EXPECT_NE(other->key(), stone->key());
  EXPECT_NE(stone->key(), 0u);

  // A pass changes the key and the side to move only, and is taken back exactly.
  const Snapshot before = snapshot(*stone);
  stone->pushNullMove();
  EXPECT_EQ(stone->key(), before.key ^ nullMoveKey);
  EXPECT_EQ(stone->toMove(), ~before.toMove);
  EXPECT_EQ(stone->moveCount(), before.moveCount);
  stone->popNullMove();
  EXPECT_TRUE(snapshot(*stone) == before);
}

TEST_F(BoardCases, NodeCountCountsMovesAndPushesButNotPasses) {
  auto b = std::make_unique<Board>(9, 9);
  b->makeMove(Move::at(4, 4, Content::Colour1));
  b->pushMove(Move::at(4, 5, Content::Colour2));
  b->applyPendingMove();
  b->pushNullMove();
  // Colour 2 also made the previous move; the pass in between gave it the turn again. This push is
  // taken back without ever being applied.
  b->pushMove(Move::at(5, 5, Content::Colour2));
  // The three are the makeMove and the two pushMove calls. Applying a pending move adds nothing,
  // and the take-backs below do not lower the count.
  EXPECT_EQ(b->nodeCount(), 3u);
  b->undoMove(Move::at(5, 5, Content::Colour2));
  b->popNullMove();
  b->undoMove(Move::at(4, 5, Content::Colour2));
  EXPECT_EQ(b->nodeCount(), 3u);
}

TEST_F(BoardCases, SwapColoursExchangesEverySide) {
  // Each colour has five stones, so colour 1 is to move, and the swap is expected to leave it so.
  auto b = parseDiagram(R"(
    . . . . . . . . .
    . . X O . . . . .
    . . X X X O . # .
    . . O . X . . . .
    . . . O . O . . .
    . . . . . . . . .
    . . # . . . . . .
  )", false);
  const Snapshot start = snapshot(*b);
  b->swapColours();
  const Snapshot swapped = snapshot(*b);
  EXPECT_EQ(b->toMove(), Colour::One);
  EXPECT_EQ(swapped.evalSum, -start.evalSum);
  for (size_t p = 0; p < ClassCapacity; ++p) {
    const Content before = start.cells[p];
    EXPECT_EQ(swapped.cells[p], before == Content::Colour1   ? Content::Colour2
                                : before == Content::Colour2 ? Content::Colour1
                                                             : before);
    // The low byte holds the class for colour 1 and the high byte the one for colour 2, so a swap
    // turns 0x0301 into 0x0103.
    const uint16_t c = start.cellClasses[p];
    EXPECT_EQ(swapped.cellClasses[p], static_cast<uint16_t>((c >> 8) | (c << 8)));
  }
  // Only the sizes are compared, because an entry carries the bits of its colour and differs after
  // the swap. The entries themselves are covered by expectConsistent.
  EXPECT_EQ(swapped.threats[0].size(), start.threats[1].size());
  EXPECT_EQ(swapped.threats[1].size(), start.threats[0].size());
  // This compares the history with the cells and rebuilds the key from it, so the swap must
  // recolour the recorded moves too.
  expectConsistent(*b);

  b->swapColours();
  const Snapshot back = snapshot(*b);
  // The fields are compared one by one, which leaves the order of the threat lists free after two
  // swaps.
  EXPECT_EQ(back.cells, start.cells);
  EXPECT_EQ(back.toMove, start.toMove);
  EXPECT_EQ(back.key, start.key);
  EXPECT_EQ(back.cellClasses, start.cellClasses);
}

TEST_F(BoardCases, WallAwayFromStonesChangesNoClassOrThreat) {
  auto b = parseDiagram(R"(
    . . . . . . . . . . . .
    . . . X X . . . . . . .
    . . . . O X . . . . . .
    . . . . X O . . . . . .
    . . . . . . O . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
  )");
  const Snapshot before = snapshot(*b);
  // The wall goes in the bottom right corner. No stone shares its row, its column or its diagonal,
  // which runs through (10, 6), (9, 5) and (8, 4).
  b->makeMove(Move::at(11, 7, Content::Block));
  const Snapshot after = snapshot(*b);
  EXPECT_EQ(after.cellClasses, before.cellClasses);
  EXPECT_EQ(after.classCount, before.classCount);
  // The lists are compared unsorted, so even the order of the entries must stay as it was.
  EXPECT_EQ(after.threats[0], before.threats[0]);
  EXPECT_EQ(after.threats[1], before.threats[1]);
  expectConsistent(*b);
}

bool listHoldsOccupiedPoint(const Board& b) {
  for (Colour c : {Colour::One, Colour::Two}) {
    const ThreatList& list = b.threats(c);
    for (uint64_t k = 0; k < list.count; ++k)
      if (!b.isEmpty(threatPoint(list.entries[k]))) return true;
  }
  return false;
}

// A wall placed after stones can end a threat; the lists and classes must let it go, or the
// threat would outlive the point being taken and offer an occupied point as a move.
TEST_F(BoardCases, WallAmongStonesRetiresTheThreatsItEnds) {
  auto b = parseDiagram(R"(
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . X X X . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . O . . . . . . . . . O
  )");
  const int openEnd = pointIndex(7, 2);
  auto threatsAt = [&](int point) {
    int n = 0;
    const ThreatList& list = b->threats(Colour::One);
    // A point can have one entry per direction, so this counts entries and may exceed one.
    for (uint64_t k = 0; k < list.count; ++k) n += threatPoint(list.entries[k]) == point;
    return n;
  };
  // The stones stand at x = 4, 5 and 6, so (7, 2) is next to the row and (8, 2) one further.
  // Without threats here beforehand, finding none after the wall would prove nothing.
  ASSERT_GT(threatsAt(openEnd), 0) << "an open three has threats at its ends";
  ASSERT_GT(threatsAt(pointIndex(8, 2)), 0);
  b->makeMove(Move::at(7, 2, Content::Block));
  EXPECT_EQ(threatsAt(openEnd), 0);
  expectConsistent(*b);
  // Taking every point the old threats named leaves no threat on an occupied point.
  for (int x = 1; x <= 9; ++x) {
    // This passes over the three stones and the new wall, leaving x = 1, 2, 3, 8 and 9. Each trial
    // stone is taken back, so they all start from the same position.
    if (!b->isEmpty(pointIndex(x, 2))) continue;
    b->makeMove(Move::at(x, 2, Content::Colour2));
    EXPECT_FALSE(listHoldsOccupiedPoint(*b)) << "after O at " << x << ",2\n" << renderDiagram(*b);
    expectConsistent(*b);
    b->undoMove(Move::at(x, 2, Content::Colour2));
  }
}

// Colour 1 holds rows of broken threes everywhere: far more threat entries than a short list
// could take.
TEST_F(BoardCases, ThreatListsHoldEveryThreatOfACrowdedBoard) {
  // No five stands on this board: the walls cut the bottom rows into fours, and the rows of X are
  // kept apart by two empty rows.
  auto b = parseDiagram(R"(
    X X . X . . X X . X . . X X . X . . X X
    . . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . . .
    X . X X . . X . X X . . X . X X . . X .
    . . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . . .
    X X . X . . X X . X . . X X . X . . X X
    . . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . . .
    X . X X . . X . X X . . X . X X . . X .
    . . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . . .
    X X . X . . X X . X . . X X . X . . X X
    . . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . . .
    X . X X . . X . X X . . X . X X . . X .
    . . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . . .
    O O O O # O O O O # O O O O # O O O O #
    O O O O # O O O O # O O O O # O O O O #
  )");
  EXPECT_GT(b->threats(Colour::One).count, 96u);
  expectConsistent(*b);
  // One more stone in the middle of it all, and back.
  const Snapshot before = snapshot(*b);
  // The point is empty and touches the colour-1 stones at (8, 3) and (9, 3), so the new stone
  // works on a column and a diagonal that are already in use.
  const Move m = Move::at(8, 4, Content::Colour1);
  b->makeMove(m);
  expectConsistent(*b);
  b->undoMove(m);
  EXPECT_TRUE(snapshot(*b) == before);
}

// A stone in the middle of full lines in all four directions refreshes ten points in each.
TEST_F(BoardCases, StoneRefreshingTenPointsPerDirection) {
  auto b = std::make_unique<Board>(20, 20);
  int opponent = 0;
  // Five steps each way in four directions make 40 colour-1 stones, with coordinates from 5 to 15.
  // The 40 replies fill rows 0 and 19 completely and never meet them.
  for (int k = 1; k <= 5; ++k) {
    for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}, {1, -1}}) {
      for (int sign : {-1, 1}) {
        b->makeMove(Move::at(10 + sign * k * dx, 10 + sign * k * dy, Content::Colour1));
        // Opponent stones out of the way, on the two edge rows.
        b->makeMove(Move::at(opponent % 20, opponent < 20 ? 0 : 19, Content::Colour2));
        ++opponent;
      }
    }
  }
  const Snapshot before = snapshot(*b);
  const Move m = Move::at(10, 10, Content::Colour1);
  b->makeMove(m);
  const PlyRecord& record = BoardTestAccess::record(*b);
  int marked = 0;
  // Each mask has one bit per refreshed point of its direction, so ten in each of the four gives
  // 40.
  for (int d = 0; d < 4; ++d) marked += __builtin_popcount(record.changedMask[d]);
  EXPECT_EQ(marked, 40);
  EXPECT_LE(record.affectedCount, static_cast<uint64_t>(AffectedCapacity));
  expectConsistent(*b);
  b->undoMove(m);
  EXPECT_TRUE(snapshot(*b) == before);
}

// The ply stack holds a full 20 x 20 board with the deepest search on top of it.
TEST_F(BoardCases, PlyStackHoldsAFullBoardAndTheDeepestSearch) {
  auto b = std::make_unique<Board>(20, 20);
  std::vector<Move> moves;
  std::mt19937 rng(7);
  std::vector<int> points;
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) points.push_back(pointIndex(x, y));
  std::shuffle(points.begin(), points.end(), rng);
  for (int p : points) {
    // Taking the colour from the board keeps the turns alternating, whichever point the shuffle
    // brings next.
    const Move m = Move::at(p, contentOf(b->toMove()));
    b->pushMove(m);
    b->applyPendingMove();
    moves.push_back(m);
  }
  EXPECT_EQ(b->moveCount(), static_cast<uint64_t>(MaxBoardCells));
  const uint64_t fullKey = b->key();
  // No empty point is left for a stone, so passes stand in for the search; each takes a ply record
  // of its own.
  for (int ply = 0; ply < MaxPly; ++ply) b->pushNullMove();
  EXPECT_LT(b->plyDepth(), PlyCapacity);
  for (int ply = 0; ply < MaxPly; ++ply) b->popNullMove();
  EXPECT_EQ(b->key(), fullKey);
  expectConsistent(*b);
  // Moves must come off in the reverse of the order they were made. Each one removes its own key
  // again, which brings the total back to 0.
  for (auto it = moves.rbegin(); it != moves.rend(); ++it) b->undoMove(*it);
  EXPECT_EQ(b->key(), 0u);
  EXPECT_EQ(b->classCount(Colour::One, ClassNone), 400);
}

TEST_F(BoardCases, DiagramPlacesWallsThenAlternatingStones) {
  const char* text = R"(
    . X . O .      // a comment
    # . X . .
    . . . . .
    O . # X .
    . . . . .
  )";
  auto b = parseDiagram(text, false);
  EXPECT_EQ(b->width(), 5u);
  // Three X and two O have been placed, so the turn is with colour 2.
  EXPECT_EQ(b->toMove(), Colour::Two);
  // Each kind is taken column by column, not row by row: the O at (0, 3) comes before the one at
  // (3, 0), although it stands lower in the diagram.
  const std::vector<Move> expected = {
      Move::at(0, 1, Content::Block),   Move::at(2, 3, Content::Block),   Move::at(1, 0, Content::Colour1),
      Move::at(0, 3, Content::Colour2), Move::at(2, 1, Content::Colour1), Move::at(3, 0, Content::Colour2),
      Move::at(3, 3, Content::Colour1)};
  EXPECT_EQ(std::vector<Move>(b->moves().begin(), b->moves().end()), expected);
  // The rendering has neither the indentation nor the trailing comment of the source text.
  EXPECT_EQ(renderDiagram(*b),
            ". X . O .\n"
            "# . X . .\n"
            ". . . . .\n"
            "O . # X .\n"
            ". . . . .\n");
}

}  // namespace
}  // namespace tarvin
