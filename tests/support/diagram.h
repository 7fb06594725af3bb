// Positions drawn as text, for tests.
//
//   . . . . . . .
//   . . X X X . .      // anything after the row is a comment
//   . . . O O . .
//
// Each non-empty line is a row y (the first line is y = 0); the characters separated by spaces
// are x = 0, 1, ...: '.' empty, 'X' colour 1, 'O' colour 2, '#' blocked point.
#pragma once

#include <memory>
#include <string>

#include "board/board.h"

namespace tarvin {

// Builds the drawn position: blocked points first, then the stones alternating X, O, X, O ...
// (each colour's leftovers last), both in x-then-y order, with makeMove. `colour1ToMove` sets
// the side to move afterwards, whatever the history implies. Malformed drawings fail the calling test
// (and return a 5 x 5 empty board).
std::unique_ptr<Board> parseDiagram(const std::string& text, bool colour1ToMove = true);

// The board drawn back in the same notation, one row per line.
std::string renderDiagram(const Board& board);

}  // namespace tarvin
