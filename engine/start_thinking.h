// Turning a request for a move into a running search.
#pragma once

#include <vector>

#include "search/root_move.h"
#include "engine/search_limits.h"

namespace tarvin {

struct Board;
class SearchController;
class ThreadPool;

// Waits for any earlier search of the pool to end, hands every thread a copy of the position and
// the root moves, and wakes the main thread; returns at once. The position is changed and restored while
// the root moves are refined, so nobody else may use it until the call returns. Replies go to
// the controller (none when it is null); sendMoveReply asks for the information line and the
// move line at the end.
void StartThinking(ThreadPool& pool, Board& position, const SearchLimits& limits,
                   SearchController* controller, bool sendMoveReply);

// The root moves of a position for a search with these limits, in generation order: each point
// once, no blocked point, only the moves asked for. When the blocked points leave nothing, the
// candidate area, and then the whole board, give the moves instead.
std::vector<RootMove> rootMoveList(const Board& position, const SearchLimits& limits);

// Marks the moves that lead to the same position as an earlier one up to symmetry, scores the
// moves whose outcome is known, and keeps only the best known ones (and drops the marked ones)
// unless every move is known to lose. The position is given back unchanged.
void refineRootMoves(Board& position, std::vector<RootMove>& moves,
                     SearchController* controller);

}  // namespace tarvin
