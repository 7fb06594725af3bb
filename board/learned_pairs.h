// The learned evaluation's pair weights, laid out for the Board's running sums.
//
// Each point adds the weight of its pair of cell classes, and each of its four lines the weight
// of its pair of pattern codes, both read as (side to move, other side). The Board keeps one sum
// for each colour to move packed in one 64-bit word: colour 1's view in the low half, colour 2's
// in the high half, so a changed point costs one lookup and one add for both views.
#pragma once

#include <cstdint>

#include "board/pattern_table.h"

namespace tarvin {

// Two 32-bit sums in one word: the total of packed values is packed totals as long as each half
// stays within 32 bits.
constexpr int64_t packPair(int32_t colourOneToMove, int32_t colourTwoToMove) {
  return colourTwoToMove * (int64_t{1} << 32) + colourOneToMove;
}
constexpr int32_t pairForColourOne(int64_t packed) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(packed)));
}
constexpr int32_t pairForColourTwo(int64_t packed) {
  return static_cast<int32_t>((packed - pairForColourOne(packed)) / (int64_t{1} << 32));
}

// Index of a pair of nibbles: colour 1's in the low four bits, colour 2's in the high four.
constexpr int classPairIndex(uint16_t classes) { return (classes & 0xF) | ((classes >> 4) & 0xF0); }
constexpr int codePairIndex(PatternEntry e) {
  return static_cast<int>((e & 0xF) | ((e >> 4) & 0xF0));
}

// The pair weights of board/learned_weights.h by pair index, packed for both colours to move.
// Defined in learned_pairs.cpp, so that new weights rebuild one file.
struct LearnedPairTables {
  int64_t point[256];  // by classPairIndex; classes above 10 weigh nothing
  int64_t line[256];   // by codePairIndex
  // A stone's worth in one direction by the codes its point had before it (what it made for
  // its colour, what it took from the other), by the stone's colour index and codePairIndex;
  // colour 2's stones are negative.
  int32_t stone[2][256];
};
extern const LearnedPairTables learnedPairs;

}  // namespace tarvin
