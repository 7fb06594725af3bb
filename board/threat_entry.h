// ThreatEntry: one line threat of one colour, as the board keeps it in its threat lists.
//
//   bits  0-9   point index (x * 32 + y)
//   bits 10-11  colour (1 or 2)
//   bits 12-13  direction (0 row, 1 column, 2 anti-diagonal, 3 diagonal)
//   bits 14-24  defenceMask: bit k is the point at offset k - 5 along the direction
//   bits 25-26  ThreatKind (0 a stone of a five, 1 five, 2 four, 3 three)
//   bits 27-30  the point's cell class for that colour
//   bit  31     clear
// The low 14 bits (point, colour, direction) identify the entry.
#pragma once

#include <cstdint>

#include "board/colour.h"

namespace tarvin {

using ThreatEntry = uint32_t;

constexpr uint32_t ThreatTagMask = 0x3FFF;
constexpr int ThreatClassShift = 27;
constexpr uint32_t ThreatClassField = 0xFu << ThreatClassShift;

constexpr int threatPoint(ThreatEntry e) { return static_cast<int>(e & 0x3FF); }
constexpr int threatColour(ThreatEntry e) { return static_cast<int>((e >> 10) & 3); }
constexpr int threatDirection(ThreatEntry e) { return static_cast<int>((e >> 12) & 3); }
constexpr uint32_t threatMask(ThreatEntry e) { return (e >> 14) & 0x7FF; }
constexpr int threatKind(ThreatEntry e) { return static_cast<int>((e >> 25) & 3); }
constexpr int threatClass(ThreatEntry e) { return static_cast<int>((e >> ThreatClassShift) & 0xF); }
constexpr uint32_t threatTag(ThreatEntry e) { return e & ThreatTagMask; }
// The colour bits of a colour's entries: 1 or 2 in bits 10-11.
constexpr uint32_t threatColourBits(Colour c) {
  return (static_cast<uint32_t>(colourIndex(c)) + 1) << 10;
}

// Builds an entry from its tag (point | colour | direction) and the 16-bit threat word of a
// pattern entry (defenceMask in bits 0-10, kind in bits 11-12 of the word).
constexpr ThreatEntry makeThreatEntry(uint32_t tag, uint16_t threatWord) {
  return tag | (static_cast<uint32_t>(threatWord & 0x1FFF) << 14);
}

}  // namespace tarvin
