// Move-ordering statistics of one search thread, and the rules that update them.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/move.h"
#include "search/search_stack.h"

namespace tarvin {

// Statistics are indexed by moveCode: the point and the colour bit.
constexpr int MoveCodeCount = 2048;

using ContinuationRow = int16_t[MoveCodeCount];

struct HistoryTables {
  // Score of each move by itself.
  int16_t moveHistory[MoveCodeCount];
  // Best reply found to each move, as the picker handed it out.
  GeneratedMove counterMoves[MoveCodeCount];
  // Score of a move given an earlier move: rows by the earlier move, 8 MiB.
  ContinuationRow continuationHistory[MoveCodeCount];

  void clear();
};
static_assert(std::is_trivially_default_constructible_v<HistoryTables>,
              "the statistics tables are taken as zeroed raw memory");

// Rewards the best move of a node and punishes the moves tried before it; sets the killer and
// the counter-move, which keep best as the picker handed it out (its forcing flag goes with it
// when the picker offers it again). Bonuses beyond 323 leave moveHistory alone.
void updateStats(HistoryTables& h, SearchStackEntry* ss, GeneratedMove best, const Move* tried,
                 int triedCount, int bonus);

// Adds a bonus to move m in the continuation rows of the moves 1, 2, 4 and 6 plies above ss
// (half the bonus for 6).
void updateContinuation(SearchStackEntry* ss, Move m, int bonus);

}  // namespace tarvin
