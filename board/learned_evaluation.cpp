#include "board/learned_evaluation.h"

#include <cassert>

#include "board/board.h"
#include "board/learned_pairs.h"
#include "board/learned_weights.h"
#include "board/move.h"

namespace tarvin {

namespace {

// The pair sums and the positional and value-byte sums are weighed in sixteenths of a weight
// unit, and eight weight units make one score unit: positional factor 16 and value factor 112
// give back the standard evaluation's sum of bonus + 7 x value bytes.
constexpr int SumScale = 16;

}  // namespace

int evaluateLearned(const Board& board) {
  using namespace learned;
  assert(board.keepsLearnedSums());
  const int32_t values = board.valueSum();
  const int32_t positional = board.evalSum() - 7 * values;
  const int sums = PositionalFactor * positional + ValueFactor * values;
  const int64_t pairs = board.learnedSum();
  const int32_t path = board.learnedPath();
  if (board.toMove() == Colour::One)
    return (SumScale * (pairForColourOne(pairs) + path) + sums) / (8 * SumScale);
  return (SumScale * (pairForColourTwo(pairs) - path) - sums) / (8 * SumScale);
}

int64_t learnedSumAfresh(const Board& board) {
  int64_t sum = 0;
  for (int x = 0; x < static_cast<int>(board.width()); ++x)
    for (int y = 0; y < static_cast<int>(board.height()); ++y) {
      const int p = pointIndex(x, y);
      const uint16_t classes =
          static_cast<uint16_t>(board.cellClass(p, 0) | board.cellClass(p, 1) << 8);
      sum += learnedPairs.point[classPairIndex(classes)];
      for (int d = 0; d < 4; ++d) sum += learnedPairs.line[codePairIndex(board.pattern(p, d))];
    }
  return sum;
}

}  // namespace tarvin
