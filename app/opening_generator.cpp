// The xorshift128 source of the swap2 decisions and its seeding.
#include "app/opening_generator.h"

#include <ctime>

namespace tarvin {

void OpeningGenerator::seed(uint32_t seconds) {
  const uint32_t steps = (next() ^ (seconds * seconds)) & 0xFFFF;
  for (uint32_t i = 0; i < steps; ++i) next();
}

OpeningGenerator& openingGenerator() {
  static OpeningGenerator generator;
  return generator;
}

void seedOpeningGenerator() { openingGenerator().seed(static_cast<uint32_t>(std::time(nullptr))); }

}  // namespace tarvin
