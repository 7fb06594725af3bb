// State shared by every thread of one engine's searches: the stop flag, the number of lines to
// work out and the late-move reductions. The thread pool owns it; each search thread holds a pointer to it.
#pragma once

#include <atomic>
#include <cstddef>

#include "search/reductions.h"

namespace tarvin {

struct SearchControl {
  // Raised to end the running search; polled by every search node with relaxed loads.
  std::atomic<bool> stop{false};
  // Number of principal variations each search works out (at least 1).
  size_t multiPV = 1;
  // The reductions of the caution factor in force; changed only between searches.
  const ReductionTable* reductions = &reductionTable(DefaultCautionFactor);
};

}  // namespace tarvin
