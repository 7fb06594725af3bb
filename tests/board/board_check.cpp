// The checks shared by the board tests: snapshots for take-backs, and the board against itself.
#include "board_check.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace tarvin {

namespace {

// Both colours' classes of a point as one word, colour 1 in the low byte.
uint16_t cellClasses(const Board& b, int p) {
  return static_cast<uint16_t>(b.cellClass(p, Colour::One) | (b.cellClass(p, Colour::Two) << 8));
}

// The classes the stored pattern entries of a point give, in the same form.
uint16_t classesFrom(const Board& b, int p) {
  int index[2] = {0, 0};
  for (int side = 0; side < 2; ++side)
    for (int d = 0; d < 4; ++d) index[side] |= entryCode(b.pattern(p, d), side) << (4 * d);
  return static_cast<uint16_t>(classTable[index[0]] | (classTable[index[1]] << 8));
}

}  // namespace

Snapshot snapshot(const Board& b) {
  Snapshot s;
  for (int p = 0; p < PointCapacity; ++p) {
    s.cells.push_back(b.cell(p));
    for (int d = 0; d < 4; ++d) s.patterns.push_back(b.pattern(p, d));
    if (b.onBoard(Point::fromCode(p).x, Point::fromCode(p).y))
      for (int d = 0; d < 4; ++d) s.windows.push_back(b.window(p, d));
  }
  for (int p = 0; p < ClassCapacity; ++p) s.cellClasses.push_back(cellClasses(b, p));
  s.history.assign(b.moves().begin(), b.moves().end());
  for (int x = 0; x < 32; ++x) s.emptyBits.push_back(b.emptyBits(x));
  s.area.assign(b.area(), b.area() + AreaWords);
  for (int side = 0; side < 2; ++side) {
    const ThreatList& list = b.threats(colourAt(side));
    s.threats[side].assign(list.entries, list.entries + list.count);
  }
  for (Colour c : {Colour::One, Colour::Two}) {
    const int16_t* counts = b.classCounts(c);
    s.classCount.insert(s.classCount.end(), counts, counts + ClassCountSize);
    s.fourFlag.push_back(b.fourFlag(c) ? 1 : 0);
  }
  s.moveCount = b.moveCount();
  s.key = b.key();
  s.evalSum = b.evalSum();
  s.valueSum = b.valueSum();
  s.plyDepth = b.plyDepth();
  s.toMove = b.toMove();
  return s;
}

// Checks the incremental structures against the lines and the cells; returns a description of
// the first disagreement, or an empty string.
std::string inconsistency(const Board& b, uint64_t expectedKey) {
  const int w = static_cast<int>(b.width()), h = static_cast<int>(b.height());
  std::ostringstream why;
  int16_t counts[2][ClassCountSize] = {};
  std::vector<ThreatEntry> expected[2];
  uint64_t stones = 0;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const int p = pointIndex(x, y);
      const uint32_t content = static_cast<uint32_t>(b.cell(p)) >> 10;  // the line word's code
      if (content) ++stones;
      if (((b.emptyBits(x) >> y) & 1) != (content == 0)) why << "emptyBits at " << x << "," << y;
      for (int d = 0; d < 4; ++d) {
        const uint32_t window = b.window(p, d);
        if (((window >> 10) & 3) != content) why << "line word at " << x << "," << y << " dir " << d;
        const PatternEntry stored = b.pattern(p, d);
        const PatternEntry fresh = windowEntries[window];
        for (int side = 0; side < 2; ++side) {
          const int s = entryCode(stored, side), f = entryCode(fresh, side);
          const bool lowBoth = (s == 1 || s == 2 || s == 5) && (f == 1 || f == 2 || f == 5);
          // Tables refresh lone-stone neighbours among codes 1, 2 and 5 lazily, and the other
          // stones of a completed five keep code 0; everything else follows the lines.
          const bool lazy = content == 0 ? lowBoth : (s == 0 && f == FiveLine);
          const bool same = s == f && (s <= 5 || entryThreat(stored, side) == entryThreat(fresh, side));
          if (!same && !lazy)
            why << "pattern at " << x << "," << y << " dir " << d << " side " << side << ": stored "
                << s << " fresh " << f << "\n";
          if (s > 5) {
            // An entry is named by its point, colour and direction.
            const uint32_t tag = static_cast<uint32_t>(p) | threatColourBits(colourAt(side)) |
                                 static_cast<uint32_t>(d) << 12;
            const auto cls = static_cast<uint32_t>(b.cellClass(p, colourAt(side)));
            expected[side].push_back(makeThreatEntry(tag, entryThreat(stored, side)) |
                                     (cls << ThreatClassShift));
          }
        }
      }
      const uint16_t classes = classesFrom(b, p);
      if (cellClasses(b, p) != classes)
        why << "class at " << x << "," << y << ": " << std::hex << cellClasses(b, p) << " vs "
            << classes << std::dec << "\n";
      ++counts[0][classes & 0xFF];
      ++counts[1][classes >> 8];
    }
  }
  if (stones != b.moveCount()) why << "moveCount " << b.moveCount() << " vs " << stones << " placed\n";
  for (size_t k = 0; k < b.moves().size(); ++k)
    if (b.cell(b.moves()[k].point()) != b.moves()[k].content()) why << "history " << k << "\n";
  for (int side = 0; side < 2; ++side) {
    const Colour colour = colourAt(side);
    if (std::memcmp(counts[side], b.classCounts(colour), sizeof counts[side]) != 0)
      why << "classCount side " << side << "\n";
    const int16_t* c = counts[side];
    const bool four = c[4] + c[5] + c[7] + c[8] + c[9] > 0;
    if (four != b.fourFlag(colour)) why << "fourFlag side " << side << "\n";
    const ThreatList& list = b.threats(colour);
    std::vector<ThreatEntry> actual(list.entries, list.entries + list.count);
    std::sort(actual.begin(), actual.end());
    std::sort(expected[side].begin(), expected[side].end());
    if (actual != expected[side])
      why << "threat list side " << side << ": " << actual.size() << " entries, expected "
          << expected[side].size() << "\n";
  }
  if (b.key() != expectedKey) why << "key\n";
  return why.str();
}

uint64_t historyKey(const Board& b) {
  uint64_t key = 0;
  for (Move m : b.moves()) key ^= moveKey(m);
  return key;
}

}  // namespace tarvin
