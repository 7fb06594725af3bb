// The referee's own board: a plain grid of stones and the rule that decides a game.
//
// Freestyle: five or more in a row win. Standard: exactly five win, six or more do not. Caro
// (the default): standard, and a five whose two ends are both opponent stones does not win; the
// board edge never blocks an end. Under every rule a full board is a draw.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvin::match {

constexpr int MinSide = 5;
constexpr int MaxSide = 20;

enum class Stone : uint8_t { Empty = 0, Black = 1, White = 2 };

constexpr Stone opponentOf(Stone s) { return s == Stone::Black ? Stone::White : Stone::Black; }

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

enum class FiveRule : uint8_t { Freestyle, Standard, Caro };

// The rule an INFO RULE number names (0 freestyle, 1 standard, 8 Caro); false for any other.
bool fiveRuleOfNumber(int number, FiveRule& rule);

// What a stone placed on the board did to the game.
enum class Verdict { Continue, Win, Draw, OffBoard, Occupied };

struct CaroBoard {
  int width = 15;
  int height = 15;
  int stones = 0;
  FiveRule rule = FiveRule::Caro;
  std::array<Stone, MaxSide * MaxSide> cells{};

  CaroBoard() = default;
  CaroBoard(int w, int h, FiveRule r = FiveRule::Caro) : width(w), height(h), rule(r) {}

  bool onBoard(Point p) const { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; }
  Stone at(Point p) const { return cells[static_cast<std::size_t>(p.y * MaxSide + p.x)]; }
  bool full() const { return stones == width * height; }

  // Puts the stone down and judges it; an off-board or occupied point changes nothing.
  Verdict play(Point p, Stone s);

  // True when the stone at p (already placed) completes a winning five in some direction.
  bool makesFive(Point p) const;
};

}  // namespace tarvin::match
