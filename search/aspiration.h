// The window of an iteration's root search, and the depths helper threads leave out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "search/score.h"

namespace tarvin {

// Iterations from this depth on search a narrow window around the previous score.
constexpr int AspirationDepth = 5;

struct AspirationWindow {
  int alpha = -ScoreInfinite;
  int beta = ScoreInfinite;
  int delta = 0;

  // The window around the previous iteration's score: wider for larger scores.
  constexpr void centreOn(int previous) {
    delta = std::abs(previous) / 128 + 17;
    alpha = std::max(previous - delta, -ScoreInfinite);
    beta = std::min(previous + delta, ScoreInfinite);
  }

  enum Outcome { FailLow, FailHigh, Inside };

  // Takes a root search's value: inside the window it is final; otherwise the window moves
  // toward it, widening a little more each time.
  constexpr Outcome update(int value) {
    Outcome outcome;
    if (value <= alpha) {
      beta = (alpha + beta) / 2;
      alpha = std::max(value - delta, -ScoreInfinite);
      outcome = FailLow;
    } else if (value >= beta) {
      alpha = (alpha + beta) / 2;
      beta = std::min(value + delta, ScoreInfinite);
      outcome = FailHigh;
    } else {
      return Inside;
    }
    delta += delta / 4 + 6;
    return outcome;
  }
};

// Helper threads skip depths in these patterns so that they do not all search the same one.
constexpr int SkipSize[20] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SkipPhase[20] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

// Whether the thread with this index leaves the depth to others (the main thread, index 0,
// searches every depth).
constexpr bool skipsDepth(size_t index, int depth) {
  if (index == 0) return false;
  const size_t i = (index - 1) % 20;
  return ((depth + SkipPhase[i]) / SkipSize[i]) % 2 != 0;
}

}  // namespace tarvin
