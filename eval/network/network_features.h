// The line patterns the network evaluation reads. For a point, a direction and the view of one
// colour, the point and its eight neighbours along the line (four each way) are each empty, a
// stone of that colour, or blocked (a stone of the other colour, a blocked point or the edge);
// the point's own content is likewise empty, own or the other's. Read one way or the other the
// line is the same pattern: both readings fold into one class, so the eight symmetries of the
// board leave the sum of every point's classes unchanged.
#pragma once

#include <cstdint>

namespace tarvin {

constexpr int PatternNeighbours = 8;
// 3^9: the point's content and eight neighbours, three states each.
constexpr int RawPatternCount = 19683;
// Lines and their reversals folded together: (3^9 + 3 * 3^4) / 2.
constexpr int PatternClassCount = 9963;

// The tables that turn a board window (11 points, 2 bits each: empty, colour 1, colour 2, wall)
// into a pattern class for either colour's view: the four points before the centre, the four
// after it and the centre each give a part of the raw index, and the raw index its class.
// Each part holds both views' raw parts at once, colour 1's in the low 16 bits.
struct PatternClassTables {
  uint32_t before[256];  // window points 1..4
  uint32_t after[256];   // window points 6..9
  uint32_t centre[4];    // window point 5
  uint16_t classOf[RawPatternCount];

  // The classes of a window in colour 1's view and in colour 2's.
  struct Classes {
    int view[2];
  };
  Classes classesOfWindow(uint32_t window) const {
    const uint32_t raw = before[(window >> 2) & 0xFF] + after[(window >> 12) & 0xFF] +
                         centre[(window >> 10) & 3];
    return {{classOf[raw & 0xFFFF], classOf[raw >> 16]}};
  }
  // The class of a window in one view: 0 colour 1's, 1 colour 2's.
  int classOfWindow(uint32_t window, int view) const { return classesOfWindow(window).view[view]; }
};

// The raw index of a line read the other way round.
int reversedRawPattern(int raw);

// Builds the tables; the class of a raw index is the rank of the smaller of it and its reversal
// among the indices no larger than their own reversal.
PatternClassTables buildPatternClassTables();

// The tables, built on first use and read-only after it.
const PatternClassTables& patternClassTables();

}  // namespace tarvin
