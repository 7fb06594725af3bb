// The clock every time limit is measured on: the steady clock, or a test clock set in its place.
#pragma once

#include <cstdint>

namespace tarvin {

// Milliseconds of the steady clock, or of the test clock while one is set.
uint64_t nowMs();

// A function giving the time in milliseconds, standing in for the steady clock.
using ClockSource = uint64_t (*)();

// Puts `source` in place of the steady clock for every reader (the search's clock checks, the
// time budget, the swap2 deadline); null gives the steady clock back. For tests that check the
// time logic without waiting on real time.
void setTestClock(ClockSource source);

}  // namespace tarvin
