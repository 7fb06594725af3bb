// The limits of the running search, as the caller asked for them.
#pragma once

#include <cstdint>
#include <vector>

#include "board/move.h"
#include "engine/clock.h"

namespace tarvin {

struct SearchLimits {
  // When not empty, only root moves equal to one of these (point and colour bits) are searched.
  std::vector<Move> searchMoves;
  // Points (low 10 bits) that no root move may take.
  std::vector<Move> blockedMoves;
  int32_t timeLeft = 0;       // ms left for the rest of the game; 0 = no match clock
  int32_t increment = 0;      // ms added per move
  int32_t movesToGo = 0;      // worked out by the main thread; callers leave 0
  int32_t depth = 0;          // deepest iteration; 0 = none. Also turns time management off
  int32_t moveTime = 0;       // fixed ms for this move; 0 = none
  int32_t turnTime = 0;       // ms this move may take of the turn limit (turnBudget); 0 = none
  int32_t moveOverhead = 0;   // ms of safety margin per move (raised to 10)
  int32_t boardCells = 0;     // width x height
  uint64_t nodes = 0;         // node limit over all threads; 0 = none
  int32_t infinite = 0;       // non-zero: search until stopped from outside
  uint64_t startTime = 0;     // steady-clock ms at which the move was asked for

  // Neither a depth, a fixed time, a node limit nor an endless search: the clock alone decides.
  bool timeManaged() const { return depth == 0 && moveTime == 0 && nodes == 0 && infinite == 0; }
};

}  // namespace tarvin
