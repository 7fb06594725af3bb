// The time budget of one search: when the iterations should stop, and when the search must.
#pragma once

#include <cstdint>

#include "threads/search_limits.h"

namespace tarvin {

struct TimeManager {
  uint64_t startTime = 0;   // steady-clock ms, from the search limits
  int32_t optimumTime = 1;  // ms; the iteration control aims at (a share of) this
  int32_t maximumTime = 1;  // ms; the node-count check stops the search past this

  // Sets the budget for a position with `stones` stones, `base` of them set up before the game
  // went on; stores the moves still to play into limits.movesToGo.
  void init(SearchLimits& limits, int stones, int base);

  // Milliseconds since the search began.
  int64_t elapsed() const;
};

// Milliseconds of a turn limit kept back: the search notices the clock only every so many nodes
// (its quiescence nodes are not counted) and unwinds after that, and the move still has to pass
// the process switch and the pipe before the manager reads its clock.
constexpr int32_t turnReserve(int32_t turnTime) { return turnTime / 10 < 100 ? turnTime / 10 : 100; }

// The budget of the running search; written by the main thread as a search starts.
extern TimeManager timeManager;

// How much a move after `stones` stones matters: near 1 in the opening, falling off in the
// middle game past about 65 stones. Never 0.
double moveImportance(int stones);

}  // namespace tarvin
