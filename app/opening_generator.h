// The pseudo-random source of the swap2 decisions: Marsaglia's xorshift128, shared by the whole
// process and never reset after start-up.
#pragma once

#include <cstdint>

namespace tarvin {

struct OpeningGenerator {
  // Marsaglia's published starting state.
  uint32_t x = 123456789;
  uint32_t y = 362436069;
  uint32_t z = 521288629;
  uint32_t w = 88675123;

  // One step; the output is the new w.
  uint32_t next() {
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
  }

  // Moves the state on by a clock-dependent amount: one step, then as many more as the low 16
  // bits of (its output XOR the square of `seconds`, both taken as 32-bit values).
  void seed(uint32_t seconds);
};

// The process-wide generator.
OpeningGenerator& openingGenerator();

// Seeds the process-wide generator from the calendar clock (whole seconds).
void seedOpeningGenerator();

}  // namespace tarvin
