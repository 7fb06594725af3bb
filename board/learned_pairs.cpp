/*
 * Expands the learned weights at compile time into tables indexed by one byte, with colour one's
 * code in the low four bits and colour two's in the high four.
 */
#include "board/learned_pairs.h"

#include "board/learned_weights.h"

namespace tarvin {

namespace {

constexpr LearnedPairTables makePairTables() {
  LearnedPairTables t{};
  for (int one = 0; one < 16; ++one)
    for (int two = 0; two < 16; ++two) {
      const int k = one | two << 4;
      // Classes run from 0 to 10 but four bits reach 15; the leftover pairs get 0.
      const bool classes = one < 11 && two < 11;
      t.point[k] = classes ? packPair(learned::PointPairWeights[one][two],
                                      learned::PointPairWeights[two][one])
                           : 0;
      t.line[k] = packPair(learned::LinePairWeights[one][two], learned::LinePairWeights[two][one]);
      t.stone[0][k] = learned::StonePairWeights[one][two];
      // Negated with the codes swapped, because the path sum is kept from colour one's side.
      t.stone[1][k] = -learned::StonePairWeights[two][one];
    }
  return t;
}

}  // namespace

constinit const LearnedPairTables learnedPairs = makePairTables();

}  // namespace tarvin
