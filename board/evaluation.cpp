#include "board/evaluation.h"

#include "board/board.h"

namespace tarvin {

namespace {

// Eight 16-bit products summed in 32 bits: one multiply-add and a horizontal sum once vectorised.
inline int weighted(const int16_t* counts, const int16_t* weights) {
  int sum = 0;
  for (int k = 0; k < 8; ++k) sum += int{counts[k]} * int{weights[k]};
  return sum;
}

}  // namespace

int evaluate(const Board& board) {
  // Classes 0, 1 and 10 carry no weight: the counts from class 2 on are read as one block.
  const int16_t* colour1 = board.classCounts(0) + ClassThreePlus;
  const int16_t* colour2 = board.classCounts(1) + ClassThreePlus;
  if (board.toMove() == Colour::One) {
    const int raw =
        weighted(colour1, MoverWeights) - weighted(colour2, WaiterWeights) + board.evalSum();
    return raw * 4 / 32;
  }
  const int raw =
      weighted(colour1, WaiterWeights) - weighted(colour2, MoverWeights) + board.evalSum();
  return -(raw * 4 / 32);
}

}  // namespace tarvin
