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
// first offer), so that its forcing flag comes back with it. GeneratedMove::stone is where a
// generated move becomes a Move: the board, the lines, the protocol and the database see nothing
// else.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/colour.h"
#include "board/point.h"

namespace tarvin {

// What lies on a point, as bits 10-11 of a move word carry it.
enum class Content : uint32_t {
  Empty = 0,
  Colour1 = 0x400,  // the engine's stone (X)
  Colour2 = 0x800,  // the opponent's stone (O)
  Block = 0xC00,    // a wall placed by the position commands
};

// The content of a colour's stone.
constexpr Content contentOf(Colour c) {
  return c == Colour::One ? Content::Colour1 : Content::Colour2;
}

// A point and its content in one word; 0 is no move. Trivial, so that move arrays and the
// board's history stay raw memory.
class Move {
 public:
  Move() = default;
  constexpr explicit Move(uint32_t word) : word_(word) {}
  // A stone (or blocked point, or with Content::Empty the bare point) on a point index or (x, y).
  static constexpr Move at(int point, Content c) {
    return Move{static_cast<uint32_t>(point) | static_cast<uint32_t>(c)};
  }
  static constexpr Move at(int x, int y, Content c) { return at(Point{x, y}.code(), c); }
  // A stone of a colour on a point index.
  static constexpr Move stone(Colour c, int point) { return at(point, contentOf(c)); }

  // The whole word, for the tables, the database and the keys that store it.
  constexpr uint32_t word() const { return word_; }
  constexpr explicit operator bool() const { return word_ != 0; }
  friend constexpr bool operator==(Move, Move) = default;

  // The point index, x * 32 + y.
  constexpr int point() const { return static_cast<int>(word_ & 0x3FF); }
  constexpr int x() const { return Point::fromCode(point()).x; }
  constexpr int y() const { return Point::fromCode(point()).y; }
  constexpr Content content() const { return static_cast<Content>(word_ & 0xC00); }
  // The colour of a stone (not of a blocked point or a bare point).
  constexpr Colour colour() const {
    return content() == Content::Colour1 ? Colour::One : Colour::Two;
  }
  // The point and the low content bit: the index of the move's key and of its statistics, so
  // that a point has separate statistics for the two colours.
  constexpr int code() const { return static_cast<int>(word_ & 0x7FF); }

 private:
  uint32_t word_;
};

static_assert(std::is_trivial_v<Move> && sizeof(Move) == 4, "a move is one raw word");

constexpr Move NoMove{0};
constexpr Move NullMove{1023};          // the pass of the search: point (31, 31), no colour
constexpr uint32_t ForcingFlag = 0x80000000u;
constexpr int NoCoordinate = 31;        // x or y equal to 31 means "no point"

// The generators' word: a Move in bits 0-11 and the generator's data above them. 0 is no move.
// Trivial, so that move lists and the statistics tables stay raw memory.
class GeneratedMove {
 public:
  GeneratedMove() = default;
  constexpr explicit GeneratedMove(uint32_t word) : word_(word) {}
  // A stone offered with no generator data.
  constexpr explicit GeneratedMove(Move m) : word_(m.word()) {}

  // The whole word, for the transposition table that stores it.
  constexpr uint32_t word() const { return word_; }
  constexpr explicit operator bool() const { return word_ != 0; }
  friend constexpr bool operator==(GeneratedMove, GeneratedMove) = default;

  // The stone the move places: its point and content, the generator's data left behind.
  constexpr Move stone() const { return Move{word_ & 0xFFF}; }
  // A forcing move (a five or the block of one) is searched at full depth and never pruned.
  constexpr bool isForcing() const { return (word_ & ForcingFlag) != 0; }

 private:
  uint32_t word_;
};

constexpr int MaxBoardSide = 20;
constexpr int MinBoardSide = 5;

// Point-index steps of the four directions, always in this order: row, column,
// anti-diagonal, diagonal.
constexpr int DirectionStep[4] = {32, 1, 31, 33};

constexpr int pointIndex(int x, int y) { return Point{x, y}.code(); }

}  // namespace tarvin
