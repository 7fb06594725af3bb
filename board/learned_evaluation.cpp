#include "board/learned_evaluation.h"

#include "board/board.h"
#include "board/evaluation.h"
#include "board/learned_weights.h"

namespace tarvin {

namespace {

// The positional sum and the value-byte sum are weighed apart, in sixteenths of a class weight
// unit: 16 and 112 give back the standard evaluation's sum of bonus + 7 x value bytes.
constexpr int SumScale = 16;

}  // namespace

int evaluateLearned(const Board& board) {
  using namespace learned;
  const int16_t* colour1 = board.classCounts(0) + ClassThreePlus;
  const int16_t* colour2 = board.classCounts(1) + ClassThreePlus;
  const int32_t values = board.valueSum();
  const int32_t positional = board.evalSum() - 7 * values;
  const int sums = PositionalFactor * positional + ValueFactor * values;
  if (board.toMove() == Colour::One) {
    const int raw = SumScale * (weightedClassSum(colour1, learned::MoverWeights) -
                                weightedClassSum(colour2, learned::WaiterWeights)) +
                    sums;
    return raw / (8 * SumScale);
  }
  const int raw = SumScale * (weightedClassSum(colour1, learned::WaiterWeights) -
                              weightedClassSum(colour2, learned::MoverWeights)) +
                  sums;
  return -(raw / (8 * SumScale));
}

}  // namespace tarvin
