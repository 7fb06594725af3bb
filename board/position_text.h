// Positions written as text, one character per point: '.' empty, 'X' colour 1, 'O' colour 2,
// '#' blocked point. The benchmark's positions and the test diagrams are both read through here.
// Also a single point as the replies and messages of the protocol write it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "board/move.h"

namespace tarvin {

// The content a point character stands for; any other character is an empty point.
constexpr Content pointContent(char c) {
  switch (c) {
    case 'X': return Content::Colour1;
    case 'O': return Content::Colour2;
    case '#': return Content::Block;
    default: return Content::Empty;
  }
}

// The points of a position read from rows of point characters, each list in order of x and
// then y.
struct PositionText {
  int width = 0;
  int height = 0;
  std::vector<Move> blocks;  // blocked points
  std::vector<Move> stones;  // stones of both colours
};

// The order in which a position's stones are played onto the board.
enum class StoneOrder {
  Scan,         // in order of x and then y, whatever their colour
  Alternating,  // X, O, X, O ... each in order of x and then y, each colour's leftovers last
};

// Reads rows[y][x]. Fails, saying why in `error`, when the rows are of different widths, the
// size is outside 5..20 either way, or (strict) a character is none of ". X O #"; otherwise any
// other character is an empty point.
bool readPositionRows(std::span<const std::string_view> rows, bool strict, PositionText& position,
                      std::string& error);

// A board of the position's size with the blocked points placed first, then the stones in the
// given order, colour 1 to move.
std::unique_ptr<Board> boardFromPosition(const PositionText& position, StoneOrder order);

// The point of a move as "x,y", column first: how replies and messages name a point.
std::string pointText(Move m);

}  // namespace tarvin
