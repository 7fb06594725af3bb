// Line-shape knowledge: the two window tables (carried packed, unpacked at start-up) and the
// cell-class table.
//
// A window is 22 bits: point k of an 11-point stretch of a line (k = 0..10) in bits 2k and 2k+1,
// point 5 is the centre. Point codes: 0 empty, 1 colour 1 (X), 2 colour 2 (O), 3 wall (board
// edge or blocked point).
//
// A PatternEntry (64 bits) describes the centre of one window:
//   bits  0-7   PatternCode for colour 1      bits  8-15  PatternCode for colour 2
//   bits 16-23  valueByte for colour 1        bits 24-31  valueByte for colour 2
//   bits 32-47  colour-1 threat word          bits 48-63  colour-2 threat word
// A threat word holds the defenceMask in bits 0-10 (bit k = window point k) and the ThreatKind
// in bits 11-13.
//
// Colour indices in the accessors: 0 = colour 1 (X), 1 = colour 2 (O).
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/rule.h"

namespace tarvin {

using PatternEntry = uint64_t;

// What a stone of one colour on the centre makes along this line.
enum PatternCode : uint8_t {
  Occupied = 0,
  NoPattern = 1,
  Two = 2,
  ClosedThree = 3,
  TwinClosedThree = 4,
  Overline = 5,
  ForbiddenA = 6,  // reserved: never produced under any of the rules played
  ForbiddenB = 7,  // reserved: never produced under any of the rules played
  SplitThree = 8,
  SolidThree = 9,
  Four = 10,
  FourAndThree = 11,
  OpenFour = 12,
  FivePoint = 13,
  FiveLine = 14,
};

// What a stone of one colour on a point makes in all four directions together.
enum CellClass : uint8_t {
  ClassNone = 0,
  ClassOdd = 1,
  ClassThreePlus = 2,
  ClassThree = 3,
  ClassFour = 4,
  ClassFourPlus = 5,
  ClassThreeThree = 6,
  ClassFourThree = 7,
  ClassFourFour = 8,
  ClassFivePoint = 9,
  ClassFive = 10,
};

enum ThreatKind : uint8_t {
  KindOver = 0,
  KindFive = 1,
  KindFour = 2,
  KindThree = 3,
  KindTwo = 4,
  KindQuiet = 5,
};

constexpr int WindowBits = 22;
constexpr uint32_t WindowMask = (1u << WindowBits) - 1;
constexpr size_t WindowCount = size_t{1} << WindowBits;
constexpr int WindowCentre = 5;

// Entry of every line point before the first refresh: code 1 for both colours.
constexpr PatternEntry InitialEntry = 0x0101;

// The window tables live in these arrays, filled by preparePatternTables() or usePatternRule()
// from the packed tables of the rule in force (board/pattern_data.h) and read-only while any Board
// reads them. Being static arrays they are read at fixed addresses, as constant data would be,
// whatever the rule: the search never asks which rule it plays.
namespace detail {
extern PatternEntry windowEntryStore[WindowCount];
extern uint16_t refreshMaskStore[WindowCount];
}  // namespace detail
inline constexpr const PatternEntry* windowEntries = detail::windowEntryStore;
inline constexpr const uint16_t* refreshMasks = detail::refreshMaskStore;

// Makes the three tables ready: unpacks the two window tables of the rule in force (Caro unless
// usePatternRule chose another) and builds the class table, when that has not been done yet.
// Safe from any thread: a caller that comes while another thread does the work waits for it.
// Every Board calls it when it is made.
void preparePatternTables();

// Makes `rule` the rule in force: unpacks its window tables in place of the others' when another
// rule's are in force. Only between games: no Board may be in use while the tables change, and
// every Board made before reads stale entries (a position is rebuilt stone by stone after it).
void usePatternRule(Rule rule);

// The rule whose window tables are in force (or will be, when nothing is unpacked yet).
Rule patternRule();

// Cell class by d0 + 16*d1 + 256*d2 + 4096*d3 (dk = PatternCode of direction k).
extern uint8_t classTable[65536];

// Fills classTable; preparePatternTables() calls it before the first Board is made.
void buildClassTable();

constexpr int entryCode(PatternEntry e, int colour) {
  return static_cast<int>((e >> (8 * colour)) & 0xFF);
}
constexpr int entryValue(PatternEntry e, int colour) {
  return static_cast<int>((e >> (16 + 8 * colour)) & 0xFF);
}
constexpr uint16_t entryThreat(PatternEntry e, int colour) {
  return static_cast<uint16_t>((e >> (32 + 16 * colour)) & 0xFFFF);
}
constexpr int threatKindOf(uint16_t threatWord) { return (threatWord >> 11) & 7; }
constexpr uint16_t defenceMaskOf(uint16_t threatWord) { return threatWord & 0x7FF; }

}  // namespace tarvin
