// The Board's incremental updates: stones, blocked points and passes placed and taken back.
#include "board/board.h"

#include <cassert>
#include <cstring>


#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Bytes of a record copied forward as one block: area, counts, sums, flags, masks.
constexpr size_t ForwardBytes = offsetof(PlyRecord, key);

inline void copyList(const ThreatList& from, ThreatList& to) {
  to.count = from.count;
  std::memcpy(to.entries, from.entries, static_cast<size_t>(from.count) * sizeof(ThreatEntry));
}

inline void copyForward(const PlyRecord& from, PlyRecord& to) {
  std::memcpy(&to, &from, ForwardBytes);
  copyList(from.threats[0], to.threats[0]);
  copyList(from.threats[1], to.threats[1]);
}

inline ThreatEntry* findThreat(ThreatList& list, uint32_t tag) {
  const uint32_t count = static_cast<uint32_t>(list.count);
#if defined(__SSE2__)
  // Four entries per step; the list array is a multiple of 16 entries long, so a step never
  // reads past it, and matches beyond the count are ignored.
  const __m128i want = _mm_set1_epi32(static_cast<int>(tag));
  const __m128i mask = _mm_set1_epi32(static_cast<int>(ThreatTagMask));
  for (uint32_t k = 0; k < count; k += 4) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list.entries + k));
    const int hits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(block, mask), want)));
    if (hits) {
      const uint32_t at = k + static_cast<uint32_t>(__builtin_ctz(static_cast<unsigned>(hits)));
      return at < count ? list.entries + at : nullptr;
    }
  }
  return nullptr;
#else
  for (uint32_t k = 0; k < count; ++k)
    if ((list.entries[k] & ThreatTagMask) == tag) return list.entries + k;
  return nullptr;
#endif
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
// A written entry carries `classes`, the point's cell classes as they stand.
inline void refreshThreat(ThreatList& list, uint32_t tag, PatternEntry before, PatternEntry after,
                          int side, uint16_t classes) {
  const bool was = entryCode(before, side) > 5;
  const bool now = entryCode(after, side) > 5;
  if (!was && !now) return;
  if (was && !now) {
    removeThreat(list, tag);
    return;
  }
  const uint32_t cls = (classes >> (8 * side)) & 0xF;
  const ThreatEntry entry =
      makeThreatEntry(tag, entryThreat(after, side)) | (cls << ThreatClassShift);
  if (was) {
    if (ThreatEntry* e = findThreat(list, tag)) {
      *e = entry;
      return;
    }
  }
  appendThreat(list, entry);
}

// Gives the entry of `tag` the point's new cell class.
inline void retagThreat(ThreatList& list, uint32_t tag, uint32_t cls) {
  if (ThreatEntry* e = findThreat(list, tag)) *e = (*e & ~ThreatClassField) | (cls << ThreatClassShift);
}

// Bit 4 set when the colour-1 code of an entry is above 5, bit 12 for colour 2. Codes are at
// most 14, so adding 10 carries into bit 4 of the byte exactly for the codes 6 to 14.
inline uint32_t threatFlags(PatternEntry e) {
  return ((static_cast<uint32_t>(e) & 0x0F0F) + 0x0A0A) & 0x1010;
}

}  // namespace

Board::Board(int w, int h)
    : width_(static_cast<uint32_t>(w)), height_(static_cast<uint32_t>(h)) {
  preparePatternTables();
  reset();
}

void Board::copySearchRoot(const Board& position) {
  reset();
  firstMover_ = position.firstMover_;
  std::memcpy(current->area, position.current->area, sizeof current->area);
  for (uint64_t k = 0; k < position.moveCount_; ++k) makeMove(position.history[k]);
  sideToMove = position.sideToMove;
  setupCount_ = position.setupCount_;
  // The search counts its own nodes and weighs positions from its root on.
  setNodeCount(0);
  current->evalSum = 0;
  current->valueSum = 0;
  if (!sideToMove) current->key ^= nullMoveKey;
}

void Board::reset() {
  sideToMove = 1;
  current = &plies[0];
  moveCount_ = 0;
  setupCount_ = 0;
  blockCount = 0;
  setNodeCount(0);
  firstMover_ = Colour::One;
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
  std::memset(emptyBits_, 0, sizeof emptyBits_);
  std::memset(pointLines, 0, sizeof pointLines);
  std::memset(lines, 0, sizeof lines);
  const int w = static_cast<int>(width_);
  const int h = static_cast<int>(height_);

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
    line.tagBaseA = threatColourBits(Colour::One) | static_cast<uint32_t>(direction) * 0x1000;
    line.tagBaseB = threatColourBits(Colour::Two) | static_cast<uint32_t>(direction) * 0x1000;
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

  for (int x = 0; x < w; ++x) emptyBits_[x] = (1u << h) - 1;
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
  std::memset(positionalBonus_, 0, sizeof positionalBonus_);
  const int w = static_cast<int>(width_);
  const int h = static_cast<int>(height_);
  int count[MaxBoardSide][MaxBoardSide];
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) count[x][y] = positionalCount(w, h, x, y);
  int64_t total = 0;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      int sum = 0;
      for (int sx = x - 3; sx <= x + 3; ++sx)
        for (int sy = y - 3; sy <= y + 3; ++sy)
          if (onBoard(sx, sy)) sum += count[sx][sy];
      positionalBonus_[pointIndex(x, y)] = 4 * sum;
      total += 4 * sum;
    }
  }
  const int mean = static_cast<int>(total / (w * h));
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) positionalBonus_[pointIndex(x, y)] -= mean;
}

// Inlined into the move loop: it runs for every point whose codes a stone changed.
inline __attribute__((always_inline)) uint16_t Board::classesOf(int point) const {
  // The class-table index of a colour holds the four direction codes as nibbles, d0 lowest.
  const PatternEntry* e = patterns[point];
  const uint32_t low = (static_cast<uint32_t>(e[0]) & 0x0F0F) |
                       ((static_cast<uint32_t>(e[1]) & 0x0F0F) << 4);
  const uint32_t high = (static_cast<uint32_t>(e[2]) & 0x0F0F) |
                        ((static_cast<uint32_t>(e[3]) & 0x0F0F) << 4);
  const uint32_t index1 = (low & 0xFF) | ((high & 0xFF) << 8);
  const uint32_t index2 = (low >> 8) | (high & 0xFF00);
  return static_cast<uint16_t>(classTable[index1] | (classTable[index2] << 8));
}

// Inlined into the move loop: it runs for every point whose codes a stone changed.
inline __attribute__((always_inline)) int Board::updateClasses(int q, int changedLine, int kept) {
  PlyRecord& r = *current;
  const uint16_t old = cellClasses[q];
  const uint16_t now = classesOf(q);
  if (old == now) return kept;
  // Only changed words are kept for the take-back.
  r.affected[kept] = static_cast<uint32_t>(q);
  r.savedClass[kept++] = old;
  cellClasses[q] = now;
  --r.classCount[0][old & 0xFF];
  ++r.classCount[0][now & 0xFF];
  --r.classCount[1][old >> 8];
  ++r.classCount[1][now >> 8];
  if (changedLine < 0) return kept;
  // The threat entries of the point on its other lines carry its class: retag those of the
  // colours whose class changed. Direction d's flags land in bit 4 + d (colour 1) and bit
  // 12 + d (colour 2); the changed line's entries are rewritten with the lists.
  const uint32_t diff = old ^ now;
  const uint32_t sides = (diff & 0xFF ? 0x0010u : 0u) | (diff & 0xFF00 ? 0x1000u : 0u);
  const PatternEntry* e = patterns[q];
  uint32_t flags = (threatFlags(e[0]) | threatFlags(e[1]) << 1 | threatFlags(e[2]) << 2 |
                    threatFlags(e[3]) << 3) &
                   (sides * 0xF) & ~(0x1010u << changedLine);
  if (!flags) return kept;
  for (uint32_t f = (flags >> 4) & 0xF; f; f &= f - 1) {
    const uint32_t tag = static_cast<uint32_t>(q) | static_cast<uint32_t>(__builtin_ctz(f)) << 12;
    retagThreat(r.threats[0], tag | threatColourBits(Colour::One), now & 0xF);
  }
  for (uint32_t f = flags >> 12; f; f &= f - 1) {
    const uint32_t tag = static_cast<uint32_t>(q) | static_cast<uint32_t>(__builtin_ctz(f)) << 12;
    retagThreat(r.threats[1], tag | threatColourBits(Colour::Two), (now >> 8) & 0xF);
  }
  return kept;
}

void Board::refreshPatterns() {
  PlyRecord& r = *current;
  auto refreshLine = [&](int number, int direction) {
    const Line& line = lines[number];
    for (int i = 0; i < static_cast<int>(line.length); ++i) {
      const PatternEntry after = windowEntries[line.window(i)];
      PatternEntry& slot = patterns[threatPoint(line.tagA[i])][direction];
      refreshThreat(r.threats[0], line.tagA[i], slot, after, 0, 0);
      refreshThreat(r.threats[1], line.tagB[i], slot, after, 1, 0);
      slot = after;
    }
  };
  const int w = static_cast<int>(width_);
  const int h = static_cast<int>(height_);
  for (int y = 0; y < h; ++y) refreshLine(FirstRowLine + y, 0);
  for (int x = 0; x < w; ++x) refreshLine(FirstColumnLine + x, 1);
  for (int s = 0; s <= w + h - 2; ++s) refreshLine(FirstAntiDiagonalLine + s, 2);
  for (int t = 0; t <= w + h - 2; ++t) refreshLine(FirstDiagonalLine + t, 3);
  recomputeAllClasses();
}

void Board::recomputeAllClasses() {
  PlyRecord& r = *current;
  std::memset(r.classCount, 0, sizeof r.classCount);
  for (int x = 0; x < static_cast<int>(width_); ++x) {
    for (int y = 0; y < static_cast<int>(height_); ++y) {
      const int p = pointIndex(x, y);
      const uint16_t classes = classesOf(p);
      cellClasses[p] = classes;
      ++r.classCount[0][classes & 0xFF];
      ++r.classCount[1][classes >> 8];
    }
  }
  retagThreats(Colour::One);
  retagThreats(Colour::Two);
  updateFourFlags();
}

void Board::retagThreats(Colour c) {
  ThreatList& list = current->threats[colourIndex(c)];
  const int shift = 8 * colourIndex(c);
  for (uint64_t k = 0; k < list.count; ++k) {
    const ThreatEntry e = list.entries[k];
    const uint32_t cls = (cellClasses[threatPoint(e)] >> shift) & 0xF;
    list.entries[k] = (e & ~ThreatClassField) | (cls << ThreatClassShift);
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

void Board::markArea(int x, int y) {
  uint32_t* area = current->area + x;
#pragma GCC unroll 7
  for (int k = 0; k < 7; ++k) area[k] |= AreaMasks[k] << y;
}

void Board::makeMove(Move m) {
  nodeCount_.store(nodeCount_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  const PlyRecord& prev = *current;
  PlyRecord& r = *advance();
  copyForward(prev, r);
  r.key = prev.key ^ moveKey(m);
  switch (m.content()) {
    case Content::Block:
      addBlock(m);
      ++blockCount;
      extendArea();
      sideToMove = 1;
      break;
    case Content::Colour1:
      placeStone(m, Colour::One);
      sideToMove = 0;
      break;
    default:
      placeStone(m, Colour::Two);
      sideToMove = 1;
      break;
  }
}

template <int Side>
void Board::placeStoneOf(Move m) {
  PlyRecord& r = *current;
  const int p = m.point();
  const int x = m.x();
  const int y = m.y();
  history[moveCount_++] = m;
  cells[p] = contentOf(colourAt(Side));
  emptyBits_[x] &= ~(1u << y);

  // Lines and pattern entries: the stone's own four, then the points its masks name. Every
  // entry replaced is kept for the take-back. A point whose codes changed gets its cell classes
  // again at once: it lies on one line through the stone, so its other entries are already
  // final and it never comes twice. The entries that are or were threats need the lists.
  PatternEntry* const slots = &patterns[0][0];
  const uint64_t code = static_cast<uint64_t>(Side + 1);
  const PointLines& where = pointLines[p];
  int saved = 0;
  int value = 0;
  int kept = 0;  // points whose class words changed, kept for the take-back
  uint8_t listed[SavedPatternCapacity];  // saved entries that touch the threat lists
  int listedCount = 0;
  for (int d = 0; d < 4; ++d) {
    Line& line = lines[where.line[d]];
    const int i = where.index[d];
    line.word |= code << (2 * i + 10);
    const uint64_t word = line.word;
    const uint32_t window = static_cast<uint32_t>(word >> (2 * i)) & WindowMask;
    PatternEntry& own = patterns[p][d];
    const PatternEntry placed = windowEntries[window];
    if (threatFlags(own) | threatFlags(placed)) listed[listedCount++] = static_cast<uint8_t>(saved);
    r.savedSlot[saved] = static_cast<uint16_t>(4 * p + d);
    r.savedPatterns[saved++] = own;
    own = placed;
    value += entryValue(placed, Side);

    uint32_t mask = refreshMasks[window];
    r.changedMask[d] = static_cast<uint16_t>(mask);
    while (mask) {
      const int j = i + __builtin_ctz(mask) - WindowCentre;
      mask &= mask - 1;
      assert(j >= 0 && j < static_cast<int>(line.length));
      const PatternEntry fresh = windowEntries[static_cast<uint32_t>(word >> (2 * j)) & WindowMask];
      const uint32_t q = static_cast<uint32_t>(threatPoint(line.tagA[j]));
      const int slot = 4 * static_cast<int>(q) + d;
      const PatternEntry old = slots[slot];
      if (old == fresh) continue;
      if (threatFlags(old) | threatFlags(fresh)) listed[listedCount++] = static_cast<uint8_t>(saved);
      r.savedSlot[saved] = static_cast<uint16_t>(slot);
      r.savedPatterns[saved++] = old;
      slots[slot] = fresh;
      if ((old ^ fresh) & 0xFFFF) kept = updateClasses(static_cast<int>(q), d, kept);
    }
  }
  r.savedCount = static_cast<uint32_t>(saved);
  // The stone's own point: it keeps no threat but a completed five, and its entries of every
  // direction are rewritten below, so nothing is retagged.
  kept = updateClasses(p, -1, kept);
  r.affectedCount = static_cast<uint64_t>(kept);

  // Threat lists: every replaced entry, with the classes as they now stand.
  ThreatList& listA = r.threats[0];
  ThreatList& listB = r.threats[1];
  for (int n = 0; n < listedCount; ++n) {
    const int k = listed[n];
    const PatternEntry before = r.savedPatterns[k];
    const int slot = r.savedSlot[k];
    const PatternEntry after = slots[slot];
    const int q = slot >> 2;
    const uint32_t tag = static_cast<uint32_t>(q) | static_cast<uint32_t>(slot & 3) << 12;
    refreshThreat(listA, tag | threatColourBits(Colour::One), before, after, 0, cellClasses[q]);
    refreshThreat(listB, tag | threatColourBits(Colour::Two), before, after, 1, cellClasses[q]);
  }

  const int32_t stoneValue = positionalBonus_[p] + 7 * value;
  r.evalSum += Side == 0 ? stoneValue : -stoneValue;
  r.valueSum += Side == 0 ? value : -value;
  updateFourFlags();
  markArea(x, y);
  r.pendingMove = NoMove;
}

void Board::placeStone(Move m, Colour c) {
  if (c == Colour::One)
    placeStoneOf<0>(m);
  else
    placeStoneOf<1>(m);
}

void Board::addBlock(Move m) {
  PlyRecord& r = *current;
  const int p = m.point();
  const int x = m.x();
  const int y = m.y();
  history[moveCount_++] = m;
  emptyBits_[x] &= ~(1u << y);
  cells[p] = Content::Block;
  const PointLines& where = pointLines[p];
  for (int d = 0; d < 4; ++d)
    lines[where.line[d]].word |= uint64_t{3} << (2 * where.index[d] + 10);
  markArea(x, y);
  r.affectedCount = 0;
  r.savedCount = 0;
  r.pendingMove = NoMove;
  // A wall can weaken or strengthen shapes anywhere along its lines; every entry is looked up
  // again and the lists and classes follow, so no stale threat outlives the shape it stood for.
  refreshPatterns();
}

void Board::extendArea() {
  if (moveCount_ == 0) return;
  int minX = static_cast<int>(width_) / 2, maxX = minX;
  int minY = static_cast<int>(height_) / 2, maxY = minY;
  for (uint64_t k = 0; k < moveCount_; ++k) {
    const int x = history[k].x();
    const int y = history[k].y();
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
  if (r.pendingMove) {
    --current;
    sideToMove ^= 1;
    return;
  }
  sideToMove ^= 1;
  // The stone of this record is the last one placed; m only names it.
  const Move last = history[moveCount_ - 1];
  assert(last.point() == m.point());
  (void)m;
  const int p = last.point();
  cells[p] = Content::Empty;
  emptyBits_[last.x()] |= 1u << last.y();
  const PointLines& where = pointLines[p];
  for (int d = 0; d < 4; ++d)
    lines[where.line[d]].word &= ~(uint64_t{3} << (2 * where.index[d] + 10));
  PatternEntry* const slots = &patterns[0][0];
  for (int k = static_cast<int>(r.savedCount) - 1; k >= 0; --k)
    slots[r.savedSlot[k]] = r.savedPatterns[k];
  --moveCount_;
  for (int k = static_cast<int>(r.affectedCount) - 1; k >= 0; --k)
    cellClasses[r.affected[k]] = r.savedClass[k];
  --current;
}

void Board::applyPendingMove() {
  PlyRecord& r = *current;
  if (!r.pendingMove) return;
  copyForward(*(current - 1), r);
  placeStone(r.pendingMove, r.pendingMove.colour());
}

void Board::pushNullMove() {
  const PlyRecord& prev = *current;
  PlyRecord& r = *advance();
  copyForward(prev, r);
  r.key = prev.key ^ nullMoveKey;
  r.pendingMove = NoMove;
  r.affectedCount = 0;
  r.savedCount = 0;
  sideToMove ^= 1;
}

void Board::swapColours() {
  Move saved[MaxBoardCells];
  const uint64_t count = moveCount_;
  std::memcpy(saved, history, static_cast<size_t>(count) * sizeof(Move));
  const uint8_t side = sideToMove;
  reset();
  for (uint64_t k = 0; k < count; ++k) {
    const Move m = saved[k];
    makeMove(m.content() == Content::Block ? m : Move::stone(~m.colour(), m.point()));
  }
  sideToMove = side ^ 1;
}

}  // namespace tarvin
