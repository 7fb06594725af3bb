// The time budget of one search: when the iterations should stop, and when the search must.
#pragma once

#include <cstdint>

#include "engine/search_limits.h"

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

// What a search may spend of the manager's limits, in ms; 0 means no limit. From a turn limit it
// keeps back, in this order:
//  - 10 ms for the move line's way through the process switch and the pipe to the manager;
//  - a tenth of what is left, at most 100 ms: the search notices the clock only at its clock
//    checks, then unwinds and writes its reports, and a loaded machine stretches all of that.
// The match clock loses only the first 10 ms. The clock check itself stops a search
// StopCheckMargin before these budgets. Every search that answers a manager (moves, swap2
// decisions) takes its time from here.
int32_t turnBudget(int32_t timeoutTurn);
int32_t clockBudget(int32_t timeLeft);

// The clock check stops the search this many ms before its budget runs out: past the stop the
// threads still have to unwind.
constexpr int32_t StopCheckMargin = 10;

// The time manager's factors as named numbers, for tuning runs (SET name=value at start-up);
// set before the first search and read-only after.
struct TimeParameters {
  // A move's importance falls off around `centre` stones over a width of `width`, with the skew
  // as exponent: (1 + e^((stones - centre) / width))^skew.
  int importanceCentre = 645;   // tenths of a stone
  int importanceWidth = 685;    // hundredths of a stone
  int importanceSkew = -171;    // thousandths
  // The most a move may take: at most (mine + steal x others) / (mine + others) of what is
  // left, and at most ratio x mine / (ratio x mine + others).
  int maximumSteal = 34;        // hundredths
  int maximumRatio = 73;        // tenths
};

extern TimeParameters timeParameters;

// How much a move after `stones` stones matters: near 1 in the opening, falling off in the
// middle game past about 65 stones. Never 0.
double moveImportance(int stones);

}  // namespace tarvin
