// The text of the search information lines: score texts, node counts and one line per principal
// variation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "board/move.h"
#include "search/search_thread_state.h"

namespace tarvin {

// Score text: "+M" or "-M" and the plies to the five for a decided result, otherwise the score
// in the units shown to users (a quarter of the search's).
std::string formatScore(int value);

// Node count: exact up to 10,000, then in thousands ("k"), millions ("M") or milliards ("G").
std::string nodeText(uint64_t nodes);

// The figures of an information text that come from outside the thread's own root moves.
struct SearchInfoFigures {
  int depth;         // depth of the iteration reported
  int alpha, beta;   // the last window used
  size_t multiPV;    // lines asked for; no more than the thread has root moves are shown
  uint64_t nodes;    // nodes of every thread together
  uint64_t elapsed;  // ms since the search began, at least 1
};

// Writes a move of a principal variation in the protocol's notation.
using MoveTextFunction = std::function<std::string(Move)>;

// One line per principal variation of t, the lines joined by a line break and "MESSAGE " (the
// caller puts "MESSAGE " before the first). Lines the running iteration has reached show its
// depth and score; the others show the previous iteration's, and are left out at depth 1.
std::string formatSearchLines(const SearchThreadState& t, const SearchInfoFigures& figures,
                              const MoveTextFunction& moveText);

}  // namespace tarvin
