// Weights of the learned evaluation. Written by tools/tune/fit_pairs.py from self-play positions;
// fit them again with the command below rather than by hand:
//   (the class weights of the first fit, spread over the pairs; no line pairs yet)
#pragma once

#include <cstdint>

namespace tarvin::learned {

// A point's worth by its cell class for the side to move (row) and for the other side (column).
inline constexpr int16_t PointPairWeights[11][11] = {
    {0, 0, -517, -315, -380, -346, -343, -360, -384, -576, 0},
    {0, 0, -517, -315, -380, -346, -343, -360, -384, -576, 0},
    {811, 811, 294, 496, 431, 465, 468, 451, 427, 235, 811},
    {659, 659, 142, 344, 279, 313, 316, 299, 275, 83, 659},
    {651, 651, 134, 336, 271, 305, 308, 291, 267, 75, 651},
    {1134, 1134, 617, 819, 754, 788, 791, 774, 750, 558, 1134},
    {1385, 1385, 868, 1070, 1005, 1039, 1042, 1025, 1001, 809, 1385},
    {1512, 1512, 995, 1197, 1132, 1166, 1169, 1152, 1128, 936, 1512},
    {1612, 1612, 1095, 1297, 1232, 1266, 1269, 1252, 1228, 1036, 1612},
    {2419, 2419, 1902, 2104, 2039, 2073, 2076, 2059, 2035, 1843, 2419},
    {0, 0, -517, -315, -380, -346, -343, -360, -384, -576, 0},
};

// A point's worth in one direction by its pattern code for the side to move (row) and for the
// other side (column).
inline constexpr int16_t LinePairWeights[16][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

inline constexpr int32_t PositionalFactor = 16;
inline constexpr int32_t ValueFactor = 0;

}  // namespace tarvin::learned
