// Weights of the learned evaluation. Written from self-play positions by the command below;
// fit them again with it rather than by hand:
//   /usr/bin/python3 tools/tune/fit_texel.py build/tune/selfplay.txt --squares --fit-positional --step 0.25 --out board/learned_weights.h
// The weights go 0.25 of the way from the standard ones to the full fit: the full fit makes the
// search look at many more nodes for the same depth and plays weaker (docs/strength.md).
#pragma once

#include <cstdint>

namespace tarvin::learned {

// A point's worth by its cell class for the side to move (row) and for the other side (column).
inline constexpr int16_t PointPairWeights[11][11] = {
    {0, 0, -354, -213, -276, -410, -592, -1195, -384, -576, 0},
    {0, 0, -354, -213, -276, -410, -592, -1195, -384, -576, 0},
    {938, 938, 584, 725, 662, 528, 346, -257, 554, 362, 938},
    {703, 703, 349, 490, 427, 293, 111, -492, 319, 127, 703},
    {768, 768, 414, 555, 492, 358, 176, -427, 384, 192, 768},
    {1150, 1150, 796, 937, 874, 740, 558, -45, 766, 574, 1150},
    {1463, 1463, 1109, 1250, 1187, 1053, 871, 268, 1079, 887, 1463},
    {1999, 1999, 1645, 1786, 1723, 1589, 1407, 804, 1615, 1423, 1999},
    {1612, 1612, 1258, 1399, 1336, 1202, 1020, 417, 1228, 1036, 1612},
    {2419, 2419, 2065, 2206, 2143, 2009, 1827, 1224, 2035, 1843, 2419},
    {0, 0, -354, -213, -276, -410, -592, -1195, -384, -576, 0},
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

// A stone's worth in one direction, counted from the search's root, by the pattern codes its point
// had before it: what it made for its colour (row) and what it took from the other (column).
inline constexpr int16_t StonePairWeights[16][16] = {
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

inline constexpr int32_t PositionalFactor = 12;
inline constexpr int32_t ValueFactor = 0;

}  // namespace tarvin::learned
