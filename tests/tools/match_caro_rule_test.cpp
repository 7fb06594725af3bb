// The referee's rules, Caro above all, judged on small drawn positions. In each diagram X and O are stones,
// '.' is empty and '*' is the X stone just played; the board is exactly the diagram.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/match/caro_board.h"

namespace tarvin::match {
namespace {

// Used only by the Caro table below; the name is printed when its case fails, so it should say
// what the diagram shows.
struct RuleCase {
  const char* name;
  // Top row first, so y grows downwards. Each row must hold as many points as the first, because
  // the board's width is taken from that one and every row is indexed up to it.
  std::vector<std::string> rows;
  Verdict expected;
};

// Builds the board of a diagram, plays the '*' stone for X last and returns its verdict. A
// diagram without a free point besides '*' is a full board.
Verdict judgeDiagram(const std::vector<std::string>& rows, FiveRule rule = FiveRule::Caro) {
  std::vector<std::string> grid;
  for (const auto& row : rows) {
    std::string cells;
    for (char c : row) {
      // Spaces only make a diagram readable; dropping them makes a character's index its x. ". X X
      // * X X . ." becomes ".XX*XX..", 8 points wide with '*' at x = 3.
      if (c != ' ') cells += c;
    }
    grid.push_back(cells);
  }
  CaroBoard board(static_cast<int>(grid[0].size()), static_cast<int>(grid.size()), rule);
  // Stays off the board if a diagram has no '*', so each diagram needs one.
  Point last{-1, -1};
  for (int y = 0; y < board.height; ++y) {
    for (int x = 0; x < board.width; ++x) {
      const char c = grid[static_cast<size_t>(y)][static_cast<size_t>(x)];
      // Stones go down in reading order, not in turns, and their verdicts are dropped. The '*' is
      // held back because a verdict concerns the stone just played: laid in passing, it would be
      // judged before the stones to its right and below it stood.
      if (c == 'X') board.play({x, y}, Stone::Black);
      if (c == 'O') board.play({x, y}, Stone::White);
      if (c == '*') last = {x, y};
    }
  }
  return board.play(last, Stone::Black);
}

// Under Caro exactly five wins unless opponent stones stand at both ends; the edge is no blocker.
// Six or more do not win, yet do not spoil a five in another direction. A five is looked for
// before a full board is called a draw.
TEST(CaroRule, JudgesTheStoneJustPlayed) {
  const RuleCase cases[] = {
      {"exact five", {". X X * X X . ."}, Verdict::Win},
      {"five blocked at both ends", {". O X X * X X O"}, Verdict::Continue},
      {"five blocked at one end", {"O X X * X X . ."}, Verdict::Win},
      {"five against the edge", {"X X * X X . ."}, Verdict::Win},
      {"edge does not block: edge and opponent", {"X X * X X O"}, Verdict::Win},
      {"five from edge to edge", {"X X * X X"}, Verdict::Win},
      {"overline of six", {". X X * X X X ."}, Verdict::Continue},
      {"overline of seven joined in the middle", {". X X X * X X X"}, Verdict::Continue},
      {"four with a gap is no five", {". X X * X . X ."}, Verdict::Continue},
      {"vertical five", {"O", "X", "X", "*", "X", "X", "."}, Verdict::Win},
      {"diagonal five blocked at both ends",
       {"O . . . . . .",
        ". X . . . . .",
        ". . X . . . .",
        ". . . * . . .",
        ". . . . X . .",
        ". . . . . X .",
        ". . . . . . O"},
       Verdict::Continue},
      {"anti-diagonal five blocked at one end",
       {". . . . . . O",
        ". . . . . X .",
        ". . . . X . .",
        ". . . * . . .",
        ". . X . . . .",
        ". X . . . . .",
        ". . . . . . ."},
       Verdict::Win},
      {"five in one direction wins beside an overline in another",
       {". . . X . . .",
        ". . . X . . .",
        "X X X * X X .",
        ". . . X . . .",
        ". . . X . . .",
        ". . . . . . ."},
       Verdict::Win},
      {"full board without a five is a draw",
       {"X O X O X",
        "X O X O X",
        "O X O X O",
        "O X O X O",
        "X O X O *"},
       Verdict::Draw},
      {"five on the last free point wins, not draws",
       {"O X O X O",
        "O X O X O",
        "X O X O X",
        "X O X O X",
        "X X X X *"},
       Verdict::Win},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(judgeDiagram(c.rows), c.expected) << c.name;
  }
}

// The same stones judged by each rule: they part only over overlines and fives between two
// opponent stones.
TEST(CaroRule, FreestyleAndStandardJudgeTheirOwnFives) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    // Six in a row wins only under freestyle; a five between two opponent stones fails only under
    // Caro.
    Verdict freestyle, standard, caro;
  } cases[] = {
      {"exact five", {". X X * X X . ."}, Verdict::Win, Verdict::Win, Verdict::Win},
      {"five blocked at both ends", {". O X X * X X O"}, Verdict::Win, Verdict::Win,
       Verdict::Continue},
      {"overline of six", {". X X * X X X ."}, Verdict::Win, Verdict::Continue, Verdict::Continue},
      {"overline of seven blocked at both ends", {"O X X X * X X X O ."}, Verdict::Win,
       Verdict::Continue, Verdict::Continue},
      {"four with a gap is no five", {". X X * X . X ."}, Verdict::Continue, Verdict::Continue,
       Verdict::Continue},
  };
  for (const auto& c : cases) {
    // Each call builds a new board, so no stones carry over from one rule to the next.
    EXPECT_EQ(judgeDiagram(c.rows, FiveRule::Freestyle), c.freestyle) << c.name;
    EXPECT_EQ(judgeDiagram(c.rows, FiveRule::Standard), c.standard) << c.name;
    EXPECT_EQ(judgeDiagram(c.rows, FiveRule::Caro), c.caro) << c.name;
  }
  FiveRule rule = FiveRule::Caro;
  // Each number checked must change the value left before it (Caro, Freestyle, Standard, Caro), so
  // a call that returned true without setting the rule would fail.
  EXPECT_TRUE(fiveRuleOfNumber(0, rule) && rule == FiveRule::Freestyle);
  EXPECT_TRUE(fiveRuleOfNumber(1, rule) && rule == FiveRule::Standard);
  EXPECT_TRUE(fiveRuleOfNumber(8, rule) && rule == FiveRule::Caro);
  for (int renjuAndOthers : {2, 4, 5, 16}) EXPECT_FALSE(fiveRuleOfNumber(renjuAndOthers, rule));
}

TEST(CaroRule, RefusesOffBoardAndOccupiedPointsWithoutChangingTheBoard) {
  CaroBoard board(5, 5);
  // The refusals below depend on this stone, so the test stops here if it is not accepted.
  ASSERT_EQ(board.play({2, 2}, Stone::Black), Verdict::Continue);
  EXPECT_EQ(board.play({2, 2}, Stone::White), Verdict::Occupied);
  // Columns run from 0 to 4, so 5 is the first one outside.
  EXPECT_EQ(board.play({5, 0}, Stone::White), Verdict::OffBoard);
  EXPECT_EQ(board.play({0, -1}, Stone::White), Verdict::OffBoard);
  // White tried this point, so an overwrite would show here, and a refused play that was still
  // counted would show in the next check.
  EXPECT_EQ(board.at({2, 2}), Stone::Black);
  EXPECT_EQ(board.stones, 1);
}

}  // namespace
}  // namespace tarvin::match
