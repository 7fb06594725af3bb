// The 32-bit move word shared by the board, the search, the protocol and the database.
//
//   bits 0-4   row y
//   bits 5-9   column x          (point index = x * 32 + y)
//   bits 10-11 content: 1 = colour 1 (the engine's stone, X), 2 = colour 2 (O), 3 = blocked point
//   bit 31     forcing flag set by the defence generator on five-related answers
//
// Generators may hand out words that carry more bits (direction, threat data); users read the
// point and content through the accessors below.
#pragma once

#include <cstdint>

#include "board/colour.h"
#include "board/point.h"

namespace tarvin {

using Move = uint32_t;

constexpr Move NoMove = 0;
constexpr Move NullMove = 1023;          // the pass of the search: point (31, 31), no colour
constexpr Move ContentColour1 = 0x400;   // engine's stone
constexpr Move ContentColour2 = 0x800;   // opponent's stone
constexpr Move ContentBlock = 0xC00;     // wall placed by the position commands
constexpr Move ForcingFlag = 0x80000000u;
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
constexpr Move moveLow12(Move m) { return m & 0xFFF; }
constexpr int pointIndex(int x, int y) { return Point{x, y}.code(); }
constexpr Move toMove(int x, int y, Move content) {
  return static_cast<Move>(pointIndex(x, y)) | content;
}

// The content bits of a colour's stone.
constexpr Move contentOf(Colour c) { return c == Colour::One ? ContentColour1 : ContentColour2; }
// The colour of a stone's content bits (a stone, not a blocked point or an empty one).
constexpr Colour colourOf(Move stone) {
  return moveContent(stone) == ContentColour1 ? Colour::One : Colour::Two;
}

}  // namespace tarvin
