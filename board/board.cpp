#include "board/board.h"

#include <cassert>
#include <cstring>

namespace tarvin {

namespace {

constexpr int FirstRowLine = 0;
constexpr int FirstColumnLine = 22;
constexpr int FirstAntiDiagonalLine = 44;
constexpr int FirstDiagonalLine = 87;

// Candidate-area masks of a stone at (x, y), for area words x .. x + 6, shifted left by y: every
// point within two steps in both coordinates, and the eight points three steps away along the
// four directions. The stone's own point is not marked.
constexpr uint32_t AreaMasks[7] = {0x49, 0x3E, 0x3E, 0x77, 0x3E, 0x3E, 0x49};

// Bytes of a record copied forward as one block: area, counts, evalSum, flags, masks.
constexpr size_t ForwardBytes = offsetof(PlyRecord, key);

inline void copyList(const ThreatList& from, ThreatList& to) {
  to.count = from.count;
  std::memcpy(to.entries, from.entries, from.count * sizeof(ThreatEntry));
}

inline void copyForward(const PlyRecord& from, PlyRecord& to) {
  std::memcpy(&to, &from, ForwardBytes);
  copyList(from.threats[0], to.threats[0]);
  copyList(from.threats[1], to.threats[1]);
}

inline ThreatEntry* findThreat(ThreatList& list, uint32_t tag) {
  ThreatEntry* e = list.entries;
  ThreatEntry* const end = e + list.count;
  for (; e != end; ++e) {
    if ((*e & ThreatTagMask) == tag) return e;
  }
  return nullptr;
}

inline void removeThreat(ThreatList& list, uint32_t tag) {
  if (ThreatEntry* e = findThreat(list, tag)) *e = list.entries[--list.count];
}

inline void appendThreat(ThreatList& list, ThreatEntry entry) {
  assert(list.count < ThreatCapacity);
  list.entries[list.count++] = entry;
}

// Keeps one colour's list in step when the entry of a (point, direction) goes from `before` to
// `after`: entries exist exactly for the codes above 5 (threes and better, and a completed five).
inline void refreshThreat(ThreatList& list, uint32_t tag, PatternEntry before, PatternEntry after,
                          int side) {
  const bool was = entryCode(before, side) > 5;
  const bool now = entryCode(after, side) > 5;
  if (!was && !now) return;
  if (was && !now) {
    removeThreat(list, tag);
    return;
  }
  const ThreatEntry entry = makeThreatEntry(tag, entryThreat(after, side));
  if (was) {
    if (ThreatEntry* e = findThreat(list, tag)) {
      *e = entry;
      return;
    }
  }
  appendThreat(list, entry);
}

// Class-table index of the four direction codes of one side.
inline int classIndex(const PatternEntry* entries, int side) {
  const int shift = 8 * side;
  return static_cast<int>(((entries[0] >> shift) & 0xF) | (((entries[1] >> shift) & 0xF) << 4) |
                          (((entries[2] >> shift) & 0xF) << 8) |
                          (((entries[3] >> shift) & 0xF) << 12));
}

}  // namespace

Board::Board(int w, int h)
    : width(static_cast<uint32_t>(w)), height(static_cast<uint32_t>(h)), guiMode(0) {
  resultMove = 0;
  reset();
}

void Board::reset() {
  sideToMove = 1;
  current = &plies[0];
  moveCount = 0;
  setupCount = 0;
  blockCount = 0;
  nodeCount.store(0, std::memory_order_relaxed);
  owner = nullptr;
  firstMover = ContentColour1;
  std::memset(&plies[0], 0, sizeof(PlyRecord));
  std::memset(cells, 0, sizeof cells);
  std::memset(cellClasses, 0, sizeof cellClasses);
  for (auto& point : patterns)
    for (auto& entry : point) entry = InitialEntry;
  buildLines();
  computePositionalBonus();
  refreshPatterns();
}

void Board::buildLines() {
  std::memset(emptyBits, 0, sizeof emptyBits);
  std::memset(pointLines, 0, sizeof pointLines);
  std::memset(lines, 0, sizeof lines);
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);

  auto lay = [&](int lineNumber, int direction, int x0, int y0, int dx, int dy) {
    Line& line = lines[lineNumber];
    int length = 0;
    for (int x = x0, y = y0; onBoard(x, y); x += dx, y += dy) {
      const int p = pointIndex(x, y);
      pointLines[p].line[direction] = static_cast<uint8_t>(lineNumber);
      pointLines[p].index[direction] = static_cast<uint8_t>(length);
      ++length;
    }
    line.length = static_cast<uint32_t>(length);
    line.tagBaseA = ContentColour1 | static_cast<uint32_t>(direction) * 0x1000;
    line.tagBaseB = ContentColour2 | static_cast<uint32_t>(direction) * 0x1000;
    line.word = (uint64_t{0x3FF} << (2 * length + 10)) | 0x3FF;
    int i = 0;
    for (int x = x0, y = y0; onBoard(x, y); x += dx, y += dy, ++i) {
      const uint32_t p = static_cast<uint32_t>(pointIndex(x, y));
      line.tagA[i] = static_cast<uint16_t>(p | line.tagBaseA);
      line.tagB[i] = static_cast<uint16_t>(p | line.tagBaseB);
    }
  };

  for (int y = 0; y < h; ++y) lay(FirstRowLine + y, 0, 0, y, 1, 0);
  for (int x = 0; x < w; ++x) lay(FirstColumnLine + x, 1, x, 0, 0, 1);
  // Anti-diagonal s holds the points with x + y = s, walked with x rising and y falling.
  for (int s = 0; s <= w + h - 2; ++s) {
    const int y0 = s < h ? s : h - 1;
    lay(FirstAntiDiagonalLine + s, 2, s - y0, y0, 1, -1);
  }
  // Diagonal t holds the points with x - y = t - (h - 1), walked with both rising.
  for (int t = 0; t <= w + h - 2; ++t) {
    const int offset = t - (h - 1);
    lay(FirstDiagonalLine + t, 3, offset > 0 ? offset : 0, offset < 0 ? -offset : 0, 1, 1);
  }

  for (int x = 0; x < w; ++x) emptyBits[x] = (1u << h) - 1;
}

int Board::positionalCount(int w, int h, int x, int y) {
  static constexpr int Steps[4][2] = {{1, 0}, {0, 1}, {1, -1}, {1, 1}};
  auto inside = [&](int px, int py) { return px >= 0 && py >= 0 && px < w && py < h; };
  int n = 0;
  for (const auto& s : Steps) {
    const int dx = s[0], dy = s[1];
    if (inside(x - dx, y - dy) && inside(x + 4 * dx, y + 4 * dy)) ++n;
    if (inside(x - 4 * dx, y - 4 * dy) && inside(x + dx, y + dy)) ++n;
  }
  return n;
}

void Board::computePositionalBonus() {
  std::memset(positionalBonus, 0, sizeof positionalBonus);
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  int64_t total = 0;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      int sum = 0;
      for (int sx = x - 3; sx <= x + 3; ++sx)
        for (int sy = y - 3; sy <= y + 3; ++sy)
          if (onBoard(sx, sy)) sum += positionalCount(w, h, sx, sy);
      positionalBonus[pointIndex(x, y)] = 4 * sum;
      total += 4 * sum;
    }
  }
  const int mean = static_cast<int>(total / (w * h));
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) positionalBonus[pointIndex(x, y)] -= mean;
}

uint16_t Board::classesOf(int point) const {
  const PatternEntry* entries = patterns[point];
  return static_cast<uint16_t>(classTable[classIndex(entries, 0)] |
                               (classTable[classIndex(entries, 1)] << 8));
}

void Board::refreshPatterns() {
  PlyRecord& r = *current;
  auto refreshLine = [&](int number, int direction) {
    const Line& line = lines[number];
    for (int i = 0; i < static_cast<int>(line.length); ++i) {
      const PatternEntry after = windowEntries[line.window(i)];
      PatternEntry& slot = patterns[line.tagA[i] & 0x3FF][direction];
      refreshThreat(r.threats[0], line.tagA[i], slot, after, 0);
      refreshThreat(r.threats[1], line.tagB[i], slot, after, 1);
      slot = after;
    }
  };
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  for (int y = 0; y < h; ++y) refreshLine(FirstRowLine + y, 0);
  for (int x = 0; x < w; ++x) refreshLine(FirstColumnLine + x, 1);
  for (int s = 0; s <= w + h - 2; ++s) refreshLine(FirstAntiDiagonalLine + s, 2);
  for (int t = 0; t <= w + h - 2; ++t) refreshLine(FirstDiagonalLine + t, 3);
  recomputeAllClasses();
}

void Board::recomputeAllClasses() {
  PlyRecord& r = *current;
  std::memset(r.classCount, 0, sizeof r.classCount);
  for (int x = 0; x < static_cast<int>(width); ++x) {
    for (int y = 0; y < static_cast<int>(height); ++y) {
      const int p = pointIndex(x, y);
      const uint16_t classes = classesOf(p);
      cellClasses[p] = classes;
      ++r.classCount[0][classes & 0xFF];
      ++r.classCount[1][classes >> 8];
    }
  }
  retagThreats();
  updateFourFlags();
}

void Board::retagThreats() {
  PlyRecord& r = *current;
  for (int side = 0; side < 2; ++side) {
    ThreatList& list = r.threats[side];
    const int shift = 8 * side;
    for (uint64_t k = 0; k < list.count; ++k) {
      const ThreatEntry e = list.entries[k];
      const uint32_t cls = (cellClasses[e & 0x3FF] >> shift) & 0xF;
      list.entries[k] = (e & ~ThreatClassField) | (cls << ThreatClassShift);
    }
  }
}

void Board::updateFourFlags() {
  PlyRecord& r = *current;
  for (int side = 0; side < 2; ++side) {
    const int16_t* c = r.classCount[side];
    r.fourFlag[side] = (c[ClassFour] | c[ClassFourPlus] | c[ClassFourThree] | c[ClassFourFour] |
                        c[ClassFivePoint]) != 0;
  }
}

PlyRecord* Board::advance() {
  assert(current < plies + PlyCapacity - 1);
  return ++current;
}

void Board::markArea(int x, int y) {
  uint32_t* area = current->area;
  for (int k = 0; k < 7; ++k) area[x + k] |= AreaMasks[k] << y;
}

void Board::makeMove(Move m) {
  nodeCount.store(nodeCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  const PlyRecord& prev = *current;
  PlyRecord& r = *advance();
  copyForward(prev, r);
  r.key = prev.key ^ moveKeys[m & 0x7FF];
  switch (moveContent(m)) {
    case ContentBlock:
      addBlock(m);
      ++blockCount;
      extendArea();
      sideToMove = 1;
      break;
    case ContentColour1:
      placeStone(m, 0);
      sideToMove = 0;
      break;
    default:
      placeStone(m, 1);
      sideToMove = 1;
      break;
  }
}

void Board::placeStone(Move m, int side) {
  PlyRecord& r = *current;
  const int p = movePoint(m);
  const int x = p >> 5;
  const int y = p & 31;
  history[moveCount++] = m & 0xFFF;
  cells[p] = side == 0 ? ContentColour1 : ContentColour2;
  emptyBits[x] &= ~(1u << y);

  ThreatList& listA = r.threats[0];
  ThreatList& listB = r.threats[1];
  const uint64_t code = static_cast<uint64_t>(side + 1);
  const PointLines& where = pointLines[p];
  int affected = 0;
  int saved = 0;
  int value = 0;

  for (int d = 0; d < 4; ++d) {
    Line& line = lines[where.line[d]];
    const int i = where.index[d];
    line.word |= code << (2 * i + 10);
    const uint64_t word = line.word;
    const uint32_t window = static_cast<uint32_t>(word >> (2 * i)) & WindowMask;

    // The stone's own point: its empty-point threats go, a completed five comes in.
    PatternEntry& own = patterns[p][d];
    const PatternEntry before = own;
    const PatternEntry after = windowEntries[window];
    r.savedPatterns[saved++] = before;
    refreshThreat(listA, line.tagA[i], before, after, 0);
    refreshThreat(listB, line.tagB[i], before, after, 1);
    own = after;
    value += entryValue(after, side);

    // The points whose entry this stone can have changed.
    uint32_t mask = refreshMasks[window];
    r.changedMask[d] = static_cast<uint16_t>(mask);
    while (mask) {
      const int j = i + __builtin_ctz(mask) - WindowCentre;
      mask &= mask - 1;
      assert(j >= 0 && j < static_cast<int>(line.length));
      const PatternEntry fresh = windowEntries[static_cast<uint32_t>(word >> (2 * j)) & WindowMask];
      const uint32_t tagA = line.tagA[j];
      const int q = static_cast<int>(tagA & 0x3FF);
      r.affected[affected++] = static_cast<uint32_t>(q);
      PatternEntry& slot = patterns[q][d];
      const PatternEntry old = slot;
      r.savedPatterns[saved++] = old;
      if (old != fresh) {
        refreshThreat(listA, tagA, old, fresh, 0);
        refreshThreat(listB, line.tagB[j], old, fresh, 1);
        slot = fresh;
      }
    }
  }
  r.affected[affected++] = static_cast<uint32_t>(p);
  r.affectedCount = static_cast<uint64_t>(affected);

  for (int k = 0; k < affected; ++k) {
    const int q = static_cast<int>(r.affected[k]);
    const uint16_t old = cellClasses[q];
    const uint16_t now = classesOf(q);
    r.savedClass[k] = old;
    if (old == now) continue;
    cellClasses[q] = now;
    --r.classCount[0][old & 0xFF];
    ++r.classCount[0][now & 0xFF];
    --r.classCount[1][old >> 8];
    ++r.classCount[1][now >> 8];
  }

  const int32_t stoneValue = positionalBonus[p] + 7 * value;
  r.evalSum += side == 0 ? stoneValue : -stoneValue;
  retagThreats();
  updateFourFlags();
  markArea(x, y);
  r.pendingMove = 0;
}

void Board::addBlock(Move m) {
  PlyRecord& r = *current;
  const int p = movePoint(m);
  const int x = p >> 5;
  const int y = p & 31;
  history[moveCount++] = m & 0xFFF;
  emptyBits[x] &= ~(1u << y);
  cells[p] = ContentBlock;
  const PointLines& where = pointLines[p];
  for (int d = 0; d < 4; ++d)
    lines[where.line[d]].word |= uint64_t{3} << (2 * where.index[d] + 10);
  markArea(x, y);
  r.affectedCount = 0;
  r.pendingMove = 0;
  // A wall can weaken or strengthen shapes anywhere along its lines; every entry is looked up
  // again and the lists and classes follow, so no stale threat outlives the shape it stood for.
  refreshPatterns();
}

void Board::extendArea() {
  if (moveCount == 0) return;
  int minX = static_cast<int>(width) / 2, maxX = minX;
  int minY = static_cast<int>(height) / 2, maxY = minY;
  for (uint64_t k = 0; k < moveCount; ++k) {
    const int x = moveX(history[k]);
    const int y = moveY(history[k]);
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
  }
  const uint32_t rows = ((1u << (maxY - minY + 1)) - 1) << (minY + 3);
  for (int x = minX; x <= maxX; ++x) current->area[x + 3] |= rows;
}

void Board::undoMove(Move m) {
  PlyRecord& r = *current;
  if (r.pendingMove != 0) {
    --current;
    sideToMove ^= 1;
    return;
  }
  sideToMove ^= 1;
  const int p = movePoint(m);
  cells[p] = 0;
  emptyBits[p >> 5] |= 1u << (p & 31);
  const PointLines& where = pointLines[p];
  int saved = 0;
  for (int d = 0; d < 4; ++d) {
    Line& line = lines[where.line[d]];
    const int i = where.index[d];
    line.word &= ~(uint64_t{3} << (2 * i + 10));
    patterns[p][d] = r.savedPatterns[saved++];
    uint32_t mask = r.changedMask[d];
    while (mask) {
      const int j = i + __builtin_ctz(mask) - WindowCentre;
      mask &= mask - 1;
      patterns[line.tagA[j] & 0x3FF][d] = r.savedPatterns[saved++];
    }
  }
  --moveCount;
  for (int k = static_cast<int>(r.affectedCount) - 1; k >= 0; --k)
    cellClasses[r.affected[k]] = r.savedClass[k];
  --current;
}

void Board::pushMove(Move m) {
  nodeCount.store(nodeCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  const uint64_t key = current->key;
  PlyRecord& r = *advance();
  r.key = key ^ moveKeys[m & 0x7FF];
  r.pendingMove = m;
  sideToMove ^= 1;
}

void Board::applyPendingMove() {
  PlyRecord& r = *current;
  if ((r.pendingMove & 0xFFF) == 0) return;
  copyForward(*(current - 1), r);
  placeStone(r.pendingMove, moveContent(r.pendingMove) == ContentColour1 ? 0 : 1);
}

void Board::pushNullMove() {
  const PlyRecord& prev = *current;
  PlyRecord& r = *advance();
  copyForward(prev, r);
  r.key = prev.key ^ nullMoveKey;
  r.pendingMove = 0;
  r.affectedCount = 0;
  sideToMove ^= 1;
}

void Board::popNullMove() {
  --current;
  sideToMove ^= 1;
}

void Board::swapColours() {
  uint32_t saved[MaxBoardCells];
  const uint64_t count = moveCount;
  std::memcpy(saved, history, count * sizeof(uint32_t));
  const uint8_t side = sideToMove;
  reset();
  for (uint64_t k = 0; k < count; ++k) {
    Move m = saved[k];
    if (moveContent(m) != ContentBlock) m ^= ContentColour1 | ContentColour2;
    makeMove(m);
  }
  sideToMove = side ^ 1;
}

}  // namespace tarvin
