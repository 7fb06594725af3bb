// Tables that shape the search tree: how much late moves are reduced, and after how many moves
// a node stops trying quiet moves.
#pragma once

#include <algorithm>

#include "eval/evaluation_kind.h"

namespace tarvin {

// The caution factors INFO CAUTION_FACTOR can choose; a larger one reduces late moves more.
constexpr int MaxCautionFactor = 4;
constexpr int DefaultCautionFactor = 2;

// Plies taken off a late move's search depth under one caution factor.
struct ReductionTable {
  // reduction[pv][improving][depth][moveCount]; pv is 0 for zero-window nodes, 1 for open-window
  // nodes. Depth 0 and move count 0 give 0.
  int reduction[2][2][64][64];

  // Deeper nodes and later moves read the last entry.
  int at(bool pv, bool improving, int depth, int moveCount) const {
    return reduction[pv][improving][std::min(depth, 63)][std::min(moveCount, 63)];
  }
};

// The table of a caution factor from 0 to MaxCautionFactor, for the searches with an evaluation
// (each reads its own search parameters). The tables are built once, on the first call, and
// never change: every engine and every thread may read them at once.
const ReductionTable& reductionTable(EvaluationKind evaluation, int cautionFactor);

// FutilityMoveCounts[improving][min(depth, 15)]: moves tried before quiet moves are pruned.
constexpr int FutilityMoveCounts[2][16] = {
    {0, 1, 2, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 15, 16, 18},
    {1, 1, 3, 4, 6, 9, 11, 14, 17, 20, 23, 27, 30, 34, 38, 42},
};

}  // namespace tarvin
