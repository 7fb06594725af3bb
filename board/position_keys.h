// Position-key material shared by every board, the transposition table and the database.
//
// A position's key is the XOR of the moveKey of its stones and blocked points (one key per move
// code: the point and the low content bit), so a blocked point keys like a colour-1 stone on the
// same point; a pass XORs in nullMoveKey. The values are fixed when the program is compiled, so
// every board of every run agrees on them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/move.h"

namespace tarvin {

constexpr int MoveKeyCount = 2048;

// One step of the splitmix64 generator: a well-mixed 64-bit value from a running state.
constexpr uint64_t splitmix64(uint64_t& state) {
  state += 0x9E3779B97F4A7C15ull;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

struct PositionKeyTable {
  std::array<uint64_t, MoveKeyCount> moveKeys{};
  uint64_t nullMoveKey = 0;
};

constexpr PositionKeyTable makePositionKeys(uint64_t seed) {
  PositionKeyTable table;
  uint64_t state = seed;
  for (auto& key : table.moveKeys) key = splitmix64(state);
  table.nullMoveKey = splitmix64(state);
  return table;
}

inline constexpr PositionKeyTable positionKeys = makePositionKeys(0x7A5C0DE5EED00001ull);

// Keys of the move codes, one per point and colour.
inline constexpr const std::array<uint64_t, MoveKeyCount>& moveKeys = positionKeys.moveKeys;

// The key of a stone or blocked point: the one of its move code.
constexpr uint64_t moveKey(Move m) { return moveKeys[static_cast<size_t>(m.code())]; }

// Key XORed in by a pass, and into a copy whose side to move is colour 2.
inline constexpr uint64_t nullMoveKey = positionKeys.nullMoveKey;

}  // namespace tarvin
