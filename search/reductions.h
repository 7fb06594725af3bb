// Tables that shape the search tree: how much late moves are reduced, and after how many moves
// a node stops trying quiet moves.
#pragma once

namespace tarvin {

// Reductions[pv][improving][depth][moveCount]: plies taken off a late move's search depth.
// pv is 0 for zero-window nodes, 1 for open-window nodes.
extern int Reductions[2][2][64][64];

// FutilityMoveCounts[improving][min(depth, 15)]: moves tried before quiet moves are pruned.
constexpr int FutilityMoveCounts[2][16] = {
    {0, 1, 2, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 15, 16, 18},
    {1, 1, 3, 4, 6, 9, 11, 14, 17, 20, 23, 27, 30, 34, 38, 42},
};

// Fills Reductions. A larger caution factor reduces late moves more (0 to 4; 2 is the default).
void initSearchTables(double cautionFactor);

}  // namespace tarvin
