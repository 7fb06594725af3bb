// Weights of the learned evaluation. Written by tools/tune/fit_texel.py from self-play positions;
// fit them again with the command below rather than by hand:
//   /usr/bin/python3 tools/tune/fit_texel.py build/tune/selfplay.txt --out board/learned_weights.h
#pragma once

#include <cstdint>

namespace tarvin::learned {

inline constexpr int16_t MoverWeights[8] = {1106, 1273, 679, 1158, 1385, 1513, 1612, 2419};
inline constexpr int16_t WaiterWeights[8] = {959, 887, 502, 476, 374, 360, 384, 576};
inline constexpr int32_t PositionalFactor = 16;
inline constexpr int32_t ValueFactor = 0;

}  // namespace tarvin::learned
