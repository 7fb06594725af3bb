#include "board_check.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace tarvin {

namespace {

// The window of a point in one direction, read from its line word.
uint32_t windowAt(const Board& b, int p, int d) {
  const Line& line = b.lines[b.pointLines[p].line[d]];
  return line.window(b.pointLines[p].index[d]);
}

uint16_t classesFrom(const PatternEntry* e) {
  int index[2] = {0, 0};
  for (int side = 0; side < 2; ++side)
    for (int d = 0; d < 4; ++d) index[side] |= entryCode(e[d], side) << (4 * d);
  return static_cast<uint16_t>(classTable[index[0]] | (classTable[index[1]] << 8));
}

}  // namespace

Snapshot snapshot(const Board& b) {
  Snapshot s;
  s.cells.assign(b.cells, b.cells + PointCapacity);
  s.history.assign(b.history, b.history + b.moveCount);
  s.emptyBits.assign(b.emptyBits, b.emptyBits + 32);
  s.area.assign(b.area(), b.area() + AreaWords);
  s.cellClasses.assign(b.cellClasses, b.cellClasses + ClassCapacity);
  s.patterns.assign(&b.patterns[0][0], &b.patterns[0][0] + PointCapacity * 4);
  for (const Line& line : b.lines) s.lineWords.push_back(line.word);
  for (int side = 0; side < 2; ++side) {
    const ThreatList& list = b.threats(side);
    s.threats[side].assign(list.entries, list.entries + list.count);
  }
  s.classCount.assign(&b.current->classCount[0][0], &b.current->classCount[0][0] + 22);
  s.fourFlag.assign(b.current->fourFlag, b.current->fourFlag + 2);
  s.moveCount = b.moveCount;
  s.key = b.key();
  s.evalSum = b.evalSum();
  s.plyDepth = b.plyDepth();
  s.sideToMove = b.sideToMove;
  return s;
}

// Checks the incremental structures against the lines and the cells; returns a description of
// the first disagreement, or an empty string.
std::string inconsistency(const Board& b, uint64_t expectedKey) {
  const int w = static_cast<int>(b.width), h = static_cast<int>(b.height);
  std::ostringstream why;
  int16_t counts[2][ClassCountSize] = {};
  std::vector<ThreatEntry> expected[2];
  uint64_t stones = 0;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const int p = pointIndex(x, y);
      const uint32_t content = b.cells[p] >> 10;
      if (content) ++stones;
      if (((b.emptyBits[x] >> y) & 1) != (content == 0)) why << "emptyBits at " << x << "," << y;
      for (int d = 0; d < 4; ++d) {
        const uint32_t window = windowAt(b, p, d);
        if (((window >> 10) & 3) != content) why << "line word at " << x << "," << y << " dir " << d;
        const PatternEntry stored = b.patterns[p][d];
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
            const Line& line = b.lines[b.pointLines[p].line[d]];
            const int i = b.pointLines[p].index[d];
            const uint32_t tag = side == 0 ? line.tagA[i] : line.tagB[i];
            const uint32_t cls = (b.cellClasses[p] >> (8 * side)) & 0xFF;
            expected[side].push_back(makeThreatEntry(tag, entryThreat(stored, side)) |
                                     (cls << ThreatClassShift));
          }
        }
      }
      const uint16_t classes = classesFrom(b.patterns[p]);
      if (b.cellClasses[p] != classes)
        why << "class at " << x << "," << y << ": " << std::hex << b.cellClasses[p] << " vs "
            << classes << std::dec << "\n";
      ++counts[0][classes & 0xFF];
      ++counts[1][classes >> 8];
    }
  }
  if (stones != b.moveCount) why << "moveCount " << b.moveCount << " vs " << stones << " placed\n";
  for (uint64_t k = 0; k < b.moveCount; ++k)
    if (b.cells[movePoint(b.history[k])] != moveContent(b.history[k])) why << "history " << k << "\n";
  for (int side = 0; side < 2; ++side) {
    if (std::memcmp(counts[side], b.current->classCount[side], sizeof counts[side]) != 0)
      why << "classCount side " << side << "\n";
    const int16_t* c = counts[side];
    const bool four = c[4] + c[5] + c[7] + c[8] + c[9] > 0;
    if (four != (b.current->fourFlag[side] != 0)) why << "fourFlag side " << side << "\n";
    const ThreatList& list = b.threats(side);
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
  for (uint64_t k = 0; k < b.moveCount; ++k) key ^= moveKeys[b.history[k] & 0x7FF];
  return key;
}

}  // namespace tarvin
