// The rules that classify an 11-point line window under one of the five rules: pattern codes, threat words with their
// defence masks, stone values and refresh masks. The generator runs them once over every window
// to build the embedded tables; tests call them to check what the tables hold.
//
// Internally every question is asked for colour 1 (X); colour 2 is answered on the window with
// the colours exchanged.
#pragma once

#include <cstdint>
#include <memory>

#include "board/pattern_table.h"
#include "board/rule.h"

namespace tarvin {

// Contents of a window point.
constexpr int PointEmpty = 0;
constexpr int PointX = 1;
constexpr int PointO = 2;
constexpr int PointWall = 3;

constexpr int windowPoint(uint32_t window, int k) {
  return static_cast<int>((window >> (2 * k)) & 3);
}

constexpr uint32_t setWindowPoint(uint32_t window, int k, int content) {
  return (window & ~(3u << (2 * k))) | (static_cast<uint32_t>(content) << (2 * k));
}

// The same window with colours 1 and 2 exchanged; walls and empty points stay.
constexpr uint32_t swapWindowColours(uint32_t window) {
  const uint32_t low = window & 0x155555;
  const uint32_t high = (window >> 1) & 0x155555;
  const uint32_t colourPoints = low ^ high;  // exactly one of the two bits set
  return window ^ (colourPoints | (colourPoints << 1));
}

// The window centred on point j of `window`, with every point beyond the 11 points a wall.
constexpr uint32_t neighbourWindow(uint32_t window, int j) {
  const int shift = 2 * (j - WindowCentre);
  if (shift >= 0) {
    const uint32_t walls = ((1u << shift) - 1) << (2 * 11 - shift);
    return (window >> shift) | walls;
  }
  const uint32_t walls = (1u << -shift) - 1;
  return ((window << -shift) & WindowMask) | walls;
}

// Place of a code in the order 13 > 12 > 11 > 10 > 9 > 8 > 4 > 3 > 2 > others (higher is
// stronger); an opponent stone that lowers this place takes something from the shape.
int codeRank(int code);

// Kind of the threat word that goes with a code.
ThreatKind threatKindOfCode(int code);

// Value (0..142) of a stone of `colour` (0 = colour 1, 1 = colour 2) standing on the centre.
int stoneValue(uint32_t window, int colour);

// True when a stone of `colour` on the centre would find no other stone of its colour in the
// window and at most one of the other colour: such a stone refreshes none of its neighbours.
bool isLoneStone(uint32_t window, int colour);

// Window classification for both colours under one rule. Construction fills memo tables over
// every window whose centre holds X (a few MiB, about a second); every query after that is a few
// lookups.
class PatternRules {
 public:
  explicit PatternRules(Rule rule);
  ~PatternRules();
  PatternRules(const PatternRules&) = delete;
  PatternRules& operator=(const PatternRules&) = delete;

  // The full table entry of a window.
  PatternEntry entry(uint32_t window) const;

  // Fills masks[w] for all 2^22 windows from the finished entry table.
  void buildRefreshMasks(const PatternEntry* entries, uint16_t* masks) const;

 private:
  struct Memo;
  Rule rule_;
  std::unique_ptr<Memo> memo_;

  int codeForX(uint32_t s) const;
  uint16_t maskForX(uint32_t s, int code) const;
  uint16_t loweringForX(uint32_t s, int code) const;
};

}  // namespace tarvin
