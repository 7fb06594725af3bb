// A move searched at the root, with its scores and principal variation.
#pragma once

#include <algorithm>
#include <vector>

#include "board/move.h"
#include "search/score.h"

namespace tarvin {

struct RootMove {
  explicit RootMove(Move m) : pv{m}, picked{m} {}
  // A move as the generator handed it out: the root search offers it first with its flags.
  RootMove(Move m, GeneratedMove generated) : pv{m}, picked{generated} {}

  // Root moves are ordered best first: by score, then by the score of the previous iteration.
  bool operator<(const RootMove& other) const {
    return score != other.score ? score > other.score : previousScore > other.previousScore;
  }

  int score = -ScoreInfinite;          // last root search; -ScoreInfinite after a fail low
  int previousScore = -ScoreInfinite;  // score at the start of the current iteration
  int lastValue = -ScoreInfinite;      // value of the last root search, also when it failed low
  bool duplicateMark = false;
  std::vector<Move> pv;                // principal variation, starting with the move itself
  GeneratedMove picked;                // pv[0] as last handed out, forcing flag and all
};

// Stable sort of root moves [first, last) into search order.
inline void sortRootMoves(std::vector<RootMove>& moves, size_t first, size_t last) {
  std::stable_sort(moves.begin() + static_cast<std::ptrdiff_t>(first),
                   moves.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace tarvin
