// State shared by every search thread: the stop flag and the number of lines to work out.
#pragma once

#include <atomic>
#include <cstddef>

namespace tarvin {

struct SearchControl {
  // Raised to end the running search; polled by every search node with relaxed loads.
  std::atomic<bool> stop{false};
  // Number of principal variations each search works out (at least 1).
  size_t multiPV = 1;
};

extern SearchControl searchControl;

inline bool stopRequested() { return searchControl.stop.load(std::memory_order_relaxed); }

}  // namespace tarvin
