#include "threads/search_limits.h"

#include <chrono>

namespace tarvin {

SearchLimits searchLimits;

uint64_t nowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace tarvin
