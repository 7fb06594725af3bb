#include "board/learned_evaluation.h"

#include "board/board.h"
#include "board/learned_weights.h"

namespace tarvin {

namespace {

// Eight 16-bit products summed in 32 bits, as in the standard evaluation.
inline int weighted(const int16_t* counts, const int16_t* weights) {
  int sum = 0;
  for (int k = 0; k < 8; ++k) sum += int{counts[k]} * int{weights[k]};
  return sum;
}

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
    const int raw = SumScale * (weighted(colour1, MoverWeights) - weighted(colour2, WaiterWeights)) + sums;
    return raw / (8 * SumScale);
  }
  const int raw = SumScale * (weighted(colour1, WaiterWeights) - weighted(colour2, MoverWeights)) + sums;
  return -(raw / (8 * SumScale));
}

}  // namespace tarvin
