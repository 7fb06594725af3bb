// A position that the rules decide by force, as the searches meet it.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/rules.h"
#include "search/score.h"
#include "search/tt.h"

namespace tarvin {

// When the rules decide the position by force: its value at this ply (the root is ply 1),
// stored in the position's table entry as decided at this depth. 0 when they do not, which no
// decided value is.
inline int storeForcedResult(Board& b, TTEntry* tte, uint64_t key, int depth, int ply,
                             uint16_t generation) {
  const int r = forcedResult(b);
  if (!r) return 0;
  const int value = decidedValue(r, ply);
  tte->saveDecided(key, valueToTT(value, ply), depth, generation);
  return value;
}

}  // namespace tarvin
