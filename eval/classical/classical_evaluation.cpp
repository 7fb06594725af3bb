// The classical evaluation's value, compiled once for each weight set.
#include "eval/classical/classical_evaluation.h"

#include "board/board.h"

namespace tarvin {

template <const ClassicalWeights& W>
int classicalValue(const Board& board) {
  // Classes 0, 1 and 10 carry no weight: the counts from class 2 on are read as one block.
  const int16_t* colour1 = board.classCounts(Colour::One) + ClassThreePlus;
  const int16_t* colour2 = board.classCounts(Colour::Two) + ClassThreePlus;
  // Colour 1's stones count positive in the board's sums.
  int sums;
  // Folded away for a weight set known when compiling.
  if (W.weighsStoneSum()) {
    sums = W.positionalFactor * board.evalSum();
  } else {
    const int values = board.valueSum();
    sums = W.positionalFactor * (board.evalSum() - 7 * values) + W.valueFactor * values;
  }
  if (board.toMove() == Colour::One) {
    const int raw = W.classScale * (weightedClassSum(colour1, W.mover) -
                                    weightedClassSum(colour2, W.waiter)) + sums;
    return raw / W.divisor;
  }
  const int raw = W.classScale * (weightedClassSum(colour1, W.waiter) -
                                  weightedClassSum(colour2, W.mover)) + sums;
  return -(raw / W.divisor);
}

constinit ClassicalWeights learnedWeightsInForce = LearnedWeights;

template int classicalValue<StandardWeights>(const Board&);
template int classicalValue<learnedWeightsInForce>(const Board&);
template int classicalValue<NetworkBaseWeights>(const Board&);

}  // namespace tarvin
