// Tests of the move picker's order.
#include "search/move_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "board/board.h"
#include "search/tt.h"
#include "support/diagram.h"

namespace tarvin {
namespace {

class MovePickerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { preparePatternTables(); }

  void SetUp() override { history->clear(); }

  // A stored move as the picker is handed it: the bare stone, no flags; NoOffer when none.
  static GeneratedMove offered(Move m) { return GeneratedMove{m}; }
  static constexpr GeneratedMove NoOffer{};

  std::vector<Move> drain(MovePicker& picker, bool skipQuiets = false) {
    std::vector<Move> out;
    while (GeneratedMove m = picker.next(skipQuiets)) out.push_back(m.stone());
    return out;
  }

  std::unique_ptr<HistoryTables> history = std::make_unique<HistoryTables>();
  TranspositionTable table;  // only prefetched from
  SearchStackEntry stack[10] = {};
  SearchStackEntry* ss = stack + StackFramesAbove;
};

// One X stone in the middle of a 15 x 15 board.
constexpr const char* LoneStone = R"(
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . X . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
)";

TEST_F(MovePickerTest, EqualScoresComeOutInListOrderAfterEachSwap) {
  auto b = parseDiagram(LoneStone, false);
  // The first quiet points in generation order (column by column) and their wanted scores.
  const Move a = Move::at(4, 4, Content::Colour2), bb = Move::at(4, 7, Content::Colour2),
             c = Move::at(4, 10, Content::Colour2), d = Move::at(5, 5, Content::Colour2);
  const struct {
    Move m;
    int score;
  } wanted[] = {{a, 5}, {bb, 7}, {c, 5}, {d, 7}};
  for (int16_t& h : history->moveHistory) h = -20000;
  for (const auto& w : wanted)
    history->moveHistory[w.m.code()] =
        static_cast<int16_t>(w.score - b->positionalBonus(w.m.point()) / 2);

  MovePicker picker(*b, *history, table, ss, NoOffer, NoOffer, NoOffer, false);
  const std::vector<Move> got = drain(picker);
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(std::vector<Move>(got.begin(), got.begin() + 4), (std::vector<Move>{bb, d, c, a}));
}

TEST_F(MovePickerTest, StoredKillerAndCounterMovesAreOfferedOnce) {
  auto b = parseDiagram(LoneStone, true);
  const Move occupied = Move::at(7, 7, Content::Colour1), k = Move::at(6, 6, Content::Colour1),
             counter = Move::at(9, 9, Content::Colour1), wrongColour = Move::at(8, 8, Content::Colour2);

  auto distinctPoints = [](std::vector<Move> moves) {
    std::sort(moves.begin(), moves.end(), [](Move a, Move c) { return a.word() < c.word(); });
    return std::adjacent_find(moves.begin(), moves.end()) == moves.end();
  };

  {
    MovePicker picker(*b, *history, table, ss, NoOffer, offered(occupied), NoOffer, false);
    const std::vector<Move> got = drain(picker);
    EXPECT_EQ(std::count(got.begin(), got.end(), occupied), 0);
    EXPECT_TRUE(distinctPoints(got));
  }
  {
    MovePicker picker(*b, *history, table, ss, offered(counter), offered(k), offered(k), false);
    const std::vector<Move> got = drain(picker);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], k);
    EXPECT_EQ(std::count(got.begin(), got.end(), k), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), counter), 1);
    EXPECT_TRUE(distinctPoints(got));
  }
  {
    // Quiet moves skipped: the node ends after the killer and the counter-move.
    MovePicker picker(*b, *history, table, ss, offered(counter), NoOffer, offered(k), false);
    EXPECT_EQ(drain(picker, true), (std::vector<Move>{k, counter}));
  }
  {
    // Stored moves come back with the flags they were picked with: a five answer remembered as
    // the table's move or the killer is searched as forcing again.
    const GeneratedMove forcingK{k.word() | ForcingFlag}, forcingCounter{counter.word() | ForcingFlag};
    MovePicker picker(*b, *history, table, ss, NoOffer, forcingK, NoOffer, false);
    EXPECT_EQ(picker.next(), forcingK);
    MovePicker later(*b, *history, table, ss, forcingCounter, NoOffer, forcingK, false);
    EXPECT_EQ(later.next(true), forcingK);
    EXPECT_EQ(later.next(true), forcingCounter);
  }
  {
    // A remembered move of the wrong colour is never played, and does not hide the point.
    MovePicker picker(*b, *history, table, ss,
                      NoOffer, offered(wrongColour), offered(wrongColour), false);
    const std::vector<Move> got = drain(picker);
    EXPECT_EQ(std::count(got.begin(), got.end(), wrongColour), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), Move::at(8, 8, Content::Colour1)), 1);
  }
  {
    // The table is shared by games on every board size: a stored move may lie off this board.
    const Move offBoard = Move::at(16, 3, Content::Colour1);
    MovePicker picker(*b, *history, table, ss,
                      offered(offBoard), offered(offBoard), offered(offBoard), false);
    const std::vector<Move> got = drain(picker);
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(std::count(got.begin(), got.end(), offBoard), 0);
  }
}

TEST_F(MovePickerTest, EmptyBoardOffersOnlyTheCentre) {
  auto b = std::make_unique<Board>(20, 20);
  MovePicker picker(*b, *history, table, ss, NoOffer, NoOffer, NoOffer, false);
  EXPECT_EQ(drain(picker), (std::vector<Move>{Move::at(10, 10, Content::Colour1)}));
}

TEST_F(MovePickerTest, SideThatCanMakeFiveGetsOnlyItsThreats) {
  auto b = parseDiagram(R"(
    . . . . . . . . .
    . . . . . . . . .
    . O . . . . . . .
    . . X X X X . . .
    . . . . . . . O .
    . O . . . . . . .
    . . . . . . . O .
    . . . . . . . . .
    . . . . . . . . .
  )", true);
  const Move killer = Move::at(4, 6, Content::Colour1);
  MovePicker picker(*b, *history, table, ss, NoOffer, NoOffer, offered(killer), false);
  const std::vector<Move> got = drain(picker);
  EXPECT_FALSE(got.empty());
  for (Move m : got) EXPECT_GE(b->cellClass(m.point(), Colour::One), ClassFour) << m.x() << "," << m.y();
  EXPECT_EQ(std::count(got.begin(), got.end(), killer), 0);
}

}  // namespace
}  // namespace tarvin
