// One frame of the search per ply, kept in an array so a node can look at the plies above it.
#pragma once

#include <cstdint>

#include "board/move.h"

namespace tarvin {

struct SearchStackEntry {
  int ply;                // root = 1; preset before the search and never changed by it
  int staticEval;         // static evaluation of this node, or ScoreNone
  int statScore;          // history score of the move being searched from here
  int moveCount;          // moves tried from this node so far
  Move currentMove;       // move being searched from here; NoMove none, NullMove for a pass
  Move excludedMove;      // move left out by the singular test, NoMove if none
  GeneratedMove killer;   // the ply's killer move, as the picker handed it out
  Move* pv;               // zero-terminated principal variation buffer; null in zero-window nodes
  int16_t* contHistory;   // continuation-history row of currentMove; null for a pass or no move
};

// A frame's move placed a stone: it is neither no move nor a pass.
inline bool isRealMove(Move m) { return m.content() != Content::Empty; }

// Frames above the root frame (they read as "no move" to the root's lookbacks).
constexpr int StackFramesAbove = 7;

}  // namespace tarvin
