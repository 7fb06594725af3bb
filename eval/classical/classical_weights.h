// The weights of the classical evaluation: what a point of each cell class is worth to the side
// to move and to the side that has just moved, and how the stones' positional and value-byte
// sums count beside them. The standard set is the one the engine plays by default.
#pragma once

#include <cstdint>

namespace tarvin {

struct ClassicalWeights {
  // Weight of one point of each cell class 2..9 (index 0 is class 2), for the side to move and
  // for the other side; classes 0, 1 and 10 weigh nothing.
  int16_t mover[8];
  int16_t waiter[8];
  // The value is (classScale x class sums + positionalFactor x positional sum + valueFactor x
  // value-byte sum) / divisor, seen from the side to move.
  int32_t classScale;
  int32_t positionalFactor;
  int32_t valueFactor;
  int32_t divisor;

  // The positional and value-byte sums weigh as the board's stone sum does (value bytes seven
  // times the positional bonus): that sum is read as it stands.
  constexpr bool weighsStoneSum() const { return valueFactor == 7 * positionalFactor; }
};

// A threat is worth about four times more to the side that can play it next. The stone sum
// counts whole, and eight weight units make one score unit.
inline constexpr ClassicalWeights StandardWeights = {
    {1050, 714, 840, 1176, 1386, 1512, 1612, 2419},
    {250, 170, 200, 280, 330, 360, 384, 576},
    1, 1, 7, 8,
};

// The classical part of the network evaluation: the learned weights its network was trained
// over (tools/tune/network_features.py holds the same numbers). The network learned what these
// miss, so they stay as they are when the learned evaluation's own weights are tuned again.
inline constexpr ClassicalWeights NetworkBaseWeights = {
    {938, 703, 768, 1150, 1463, 1999, 1612, 2419},
    {354, 213, 276, 410, 592, 1195, 384, 576},
    16, 12, 0, 128,
};

}  // namespace tarvin
