// The few facts about a position the search reads beyond the Board's own accessors.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "board/pattern_table.h"

namespace tarvin {

// The content of the side to move's stones.
inline Content sideContent(const Board& b) { return contentOf(b.toMove()); }

// Highest class among ClassFourFour, ClassFivePoint and ClassFive that a colour has on the
// board, or 0.
inline int topWinningClass(const Board& b, Colour c) {
  return b.classCount(c, ClassFive) > 0       ? ClassFive
         : b.classCount(c, ClassFivePoint) > 0 ? ClassFivePoint
         : b.classCount(c, ClassFourFour) > 0  ? ClassFourFour
                                              : 0;
}

// The board has no empty point left (counting placed stones, not a pushed move).
inline bool boardFull(const Board& b) { return b.moveCount() == uint64_t{b.width()} * b.height(); }

// A stored or remembered move can be played here: a point on the board, empty, with the
// colour of the side to move. Words from another board size or a key collision are refused.
inline bool playable(const Board& b, Move m) {
  return m != NoMove && b.onBoard(m.x(), m.y()) && b.isEmpty(m.point()) &&
         m.content() == sideContent(b);
}

}  // namespace tarvin
