// Weights of the learned evaluation. Written by tools/tune/fit_texel.py from self-play positions;
// fit them again with the command below rather than by hand:
//   /usr/bin/python3 tools/tune/fit_texel.py build/tune/selfplay.txt --out board/learned_weights.h
#pragma once

#include <cstdint>

namespace tarvin::learned {

inline constexpr int16_t MoverWeights[8] = {811, 659, 651, 1134, 1385, 1512, 1612, 2419};
inline constexpr int16_t WaiterWeights[8] = {517, 315, 380, 346, 343, 360, 384, 576};
inline constexpr int32_t PositionalFactor = 16;
inline constexpr int32_t ValueFactor = 0;

}  // namespace tarvin::learned
