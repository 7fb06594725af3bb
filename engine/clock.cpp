// The clock every time limit is measured on, and the test clock that can stand in for it.
#include "engine/clock.h"

#include <atomic>
#include <chrono>

namespace tarvin {

namespace {

std::atomic<ClockSource> testClock{nullptr};

}  // namespace

uint64_t nowMs() {
  if (const ClockSource source = testClock.load(std::memory_order_relaxed)) return source();
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void setTestClock(ClockSource source) { testClock.store(source, std::memory_order_relaxed); }

}  // namespace tarvin
