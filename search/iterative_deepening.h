// The root of a search: deepening one ply at a time with an aspiration window around the last
// score, one root search per principal variation.
#pragma once

#include <cstdint>
#include <vector>

#include "board/move.h"
#include "search/search_thread_state.h"

namespace tarvin {

struct Board;

// Runs the iterative deepening of one thread over th.board and th.rootMoves (which must not be
// empty). Leaves the root moves sorted best first, with completedDepth set. The main thread also
// counts best-move changes and ends the search when its depth limit is reached, when there is
// only one move, or when a decided result can no longer change. The caller ages the table
// before any thread of the search starts.
void iterativeDeepening(SearchThreadState& th);

// Root moves of the position: the root candidates, each point once.
std::vector<RootMove> buildRootMoves(const Board& b);

struct SearchResult {
  Move bestMove = NoMove;
  int score = 0;
  int completedDepth = 0;
  uint64_t nodes = 0;          // moves made on the board during the search
  std::vector<Move> pv;
};

// Searches the position to a fixed depth as the main thread of a fresh search (cleared
// statistics, aged table), with no time limit. The board is given back unchanged.
SearchResult searchToDepth(SearchThreadState& th, Board& b, int depth);

}  // namespace tarvin
