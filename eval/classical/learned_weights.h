// Weights of the learned evaluation. Written from self-play positions by the command below;
// fit them again with it rather than by hand:
//   /usr/bin/python3 tools/tune/fit_texel.py build/tune/selfplay.txt --squares --fit-positional --step 0.25 --out eval/classical/learned_weights.h
// The weights go 0.25 of the way from the standard ones to the full fit: the full fit makes the
// search look at many more nodes for the same depth and plays weaker (docs/strength.md).
#pragma once

#include "eval/classical/classical_weights.h"

namespace tarvin {

// Class weights for the side to move and the other side; the class sums weigh 16 sixteenths
// of a weight unit, and 8 x 16 of those make one score unit.
inline constexpr ClassicalWeights LearnedWeights = {
    {938, 703, 768, 1150, 1463, 1999, 1612, 2419},
    {354, 213, 276, 410, 592, 1195, 384, 576},
    16, 12, 0, 128,
};

}  // namespace tarvin
