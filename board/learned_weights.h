// Weights of the learned evaluation. These are the standard evaluation's class weights spread
// over the point pairs, with the value bytes left out and no line or stone pairs: every set fitted
// to self-play positions so far played weaker than the standard evaluation at 15x15, and this one
// played stronger (docs/strength.md). tools/tune/fit_pairs.py writes a fitted set in this form;
// this one comes from tools/tune/fit_texel.py's class_rows_as_pairs(STANDARD_MOVER,
// STANDARD_WAITER) with positional factor 16 and value factor 0.
#pragma once

#include <cstdint>

namespace tarvin::learned {

// A point's worth by its cell class for the side to move (row) and for the other side (column).
inline constexpr int16_t PointPairWeights[11][11] = {
    {0, 0, -250, -170, -200, -280, -330, -360, -384, -576, 0},
    {0, 0, -250, -170, -200, -280, -330, -360, -384, -576, 0},
    {1050, 1050, 800, 880, 850, 770, 720, 690, 666, 474, 1050},
    {714, 714, 464, 544, 514, 434, 384, 354, 330, 138, 714},
    {840, 840, 590, 670, 640, 560, 510, 480, 456, 264, 840},
    {1176, 1176, 926, 1006, 976, 896, 846, 816, 792, 600, 1176},
    {1386, 1386, 1136, 1216, 1186, 1106, 1056, 1026, 1002, 810, 1386},
    {1512, 1512, 1262, 1342, 1312, 1232, 1182, 1152, 1128, 936, 1512},
    {1612, 1612, 1362, 1442, 1412, 1332, 1282, 1252, 1228, 1036, 1612},
    {2419, 2419, 2169, 2249, 2219, 2139, 2089, 2059, 2035, 1843, 2419},
    {0, 0, -250, -170, -200, -280, -330, -360, -384, -576, 0},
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

inline constexpr int32_t PositionalFactor = 16;
inline constexpr int32_t ValueFactor = 0;

}  // namespace tarvin::learned
