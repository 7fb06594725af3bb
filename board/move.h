// Move: a stone or blocked point as the board, the search, the protocol and the database keep
// it, and GeneratedMove, the wider word the move generators hand out.
//
// A Move holds a point and its content, 0 for no move:
//   bits 0-4   row y
//   bits 5-9   column x          (point index = x * 32 + y)
//   bits 10-11 content: 1 = colour 1 (the engine's stone, X), 2 = colour 2 (O), 3 = blocked point
// A GeneratedMove carries the same twelve bits and more above them: the threat data of the
// entry it came from, and in bit 31 the forcing flag the defence generator sets on five-related
// answers. The generators hand it out and the move picker offers it; the search keeps it only
// where a move is offered again (the table's move, the killer, the counter-move, a root move's
// first offer), so that its forcing flag comes back with it. stoneMove is where a generated move
// becomes a Move: the board, the lines, the protocol and the database see nothing else.
#pragma once

#include <cstdint>

#include "board/colour.h"
#include "board/point.h"

namespace tarvin {

using Move = uint32_t;

// The generators' word: a Move in bits 0-11 and the generator's data above them. 0 is no move.
// Trivial, so that move lists and the statistics tables stay raw memory.
class GeneratedMove {
 public:
  GeneratedMove() = default;
  constexpr explicit GeneratedMove(uint32_t word) : word_(word) {}

  // The whole word, for the transposition table that stores it.
  constexpr uint32_t word() const { return word_; }
  constexpr explicit operator bool() const { return word_ != 0; }
  friend constexpr bool operator==(GeneratedMove, GeneratedMove) = default;

 private:
  uint32_t word_;
};

constexpr Move NoMove = 0;
constexpr Move NullMove = 1023;          // the pass of the search: point (31, 31), no colour
constexpr Move ContentColour1 = 0x400;   // engine's stone
constexpr Move ContentColour2 = 0x800;   // opponent's stone
constexpr Move ContentBlock = 0xC00;     // wall placed by the position commands
constexpr uint32_t ForcingFlag = 0x80000000u;
constexpr int NoCoordinate = 31;         // x or y equal to 31 means "no point"

constexpr int MaxBoardSide = 20;
constexpr int MinBoardSide = 5;

// Point-index steps of the four directions, always in this order: row, column,
// anti-diagonal, diagonal.
constexpr int DirectionStep[4] = {32, 1, 31, 33};

constexpr int movePoint(Move m) { return static_cast<int>(m & 0x3FF); }
constexpr Point movePointOf(Move m) { return Point::fromCode(movePoint(m)); }
constexpr int moveY(Move m) { return movePointOf(m).y; }
constexpr int moveX(Move m) { return movePointOf(m).x; }
constexpr Move moveContent(Move m) { return m & 0xC00; }
constexpr int moveCode(Move m) { return static_cast<int>(m & 0x7FF); }
constexpr int pointIndex(int x, int y) { return Point{x, y}.code(); }
constexpr Move toMove(int x, int y, Move content) {
  return static_cast<Move>(pointIndex(x, y)) | content;
}

// The stone a generated move places: its point and content, the generator's flags left behind.
constexpr Move stoneMove(GeneratedMove g) { return g.word() & 0xFFF; }
// A forcing move (a five or the block of one) is searched at full depth and never pruned.
constexpr bool isForcing(GeneratedMove g) { return (g.word() & ForcingFlag) != 0; }

// The content bits of a colour's stone.
constexpr Move contentOf(Colour c) { return c == Colour::One ? ContentColour1 : ContentColour2; }
// The colour of a stone's content bits (a stone, not a blocked point or an empty one).
constexpr Colour colourOf(Move stone) {
  return moveContent(stone) == ContentColour1 ? Colour::One : Colour::Two;
}

}  // namespace tarvin
