// Weights of the learned evaluation, until its first fit: the standard weights with the value
// bytes left out (a window's value byte and its mirror image's may differ, which would give a
// position and its mirror different values). tools/tune/fit_texel.py writes this file.
#pragma once

#include <cstdint>

namespace tarvin::learned {

inline constexpr int16_t MoverWeights[8] = {1050, 714, 840, 1176, 1386, 1512, 1612, 2419};
inline constexpr int16_t WaiterWeights[8] = {250, 170, 200, 280, 330, 360, 384, 576};
inline constexpr int32_t PositionalFactor = 16;
inline constexpr int32_t ValueFactor = 0;

}  // namespace tarvin::learned
