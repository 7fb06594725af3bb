#include "board/evaluation.h"

#include "board/board.h"

namespace tarvin {

int evaluate(const Board& board) {
  // Classes 0, 1 and 10 carry no weight: the counts from class 2 on are read as one block.
  const int16_t* colour1 = board.classCounts(0) + ClassThreePlus;
  const int16_t* colour2 = board.classCounts(1) + ClassThreePlus;
  if (board.toMove() == Colour::One) {
    const int raw = weightedClassSum(colour1, MoverWeights) -
                    weightedClassSum(colour2, WaiterWeights) + board.evalSum();
    return raw * 4 / 32;
  }
  const int raw = weightedClassSum(colour1, WaiterWeights) -
                  weightedClassSum(colour2, MoverWeights) + board.evalSum();
  return -(raw * 4 / 32);
}

}  // namespace tarvin
