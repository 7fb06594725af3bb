// Colour: the side a stone or a move belongs to, with its one opposite.
#pragma once

#include <cstdint>

namespace tarvin {

// Colour one is the engine's (shown X), colour two the opponent's (shown O). The value is the
// index of the colour's half of every per-colour table (threat lists, class counts, the two
// sides of a pattern entry).
enum class Colour : uint8_t {
  One = 0,
  Two = 1,
};

// The other colour.
constexpr Colour operator~(Colour c) { return static_cast<Colour>(static_cast<uint8_t>(c) ^ 1u); }
constexpr Colour opposite(Colour c) { return ~c; }

// The index of the colour's half of a per-colour table, and back.
constexpr int colourIndex(Colour c) { return static_cast<int>(c); }
constexpr Colour colourAt(int index) { return static_cast<Colour>(index); }

}  // namespace tarvin
