// State shared by every thread of one engine's searches: the stop flag and the number of lines to
// work out. The thread pool owns it; each search thread holds a pointer to it.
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

}  // namespace tarvin
