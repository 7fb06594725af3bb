// The move generators: attacks, defences and the root list, read from the threat lists.
#include "board/move_generation.h"

#include <type_traits>

#include "board/board.h"
#include "board/rules.h"

namespace tarvin {

namespace {

// Column and row steps of the four directions (row, column, anti-diagonal, diagonal).
constexpr int StepX[4] = {1, 0, 1, 1};
constexpr int StepY[4] = {0, 1, -1, 1};

// The word of an entry as a move of colour c: the opponent's threat points answered by our stones.
constexpr uint32_t withColour(ThreatEntry entry, Colour c) {
  return (entry & ~0xC00u) | threatColourBits(c);
}

// Collects the moves of one generator call. A point is written once, with the word of its first
// occurrence, and only when it is empty: the stones of a completed five are list entries too.
// So a call never writes more items than the board has points.
struct MoveWriter {
  const Board& board;
  MoveItem* out;
  uint32_t seen[32] = {};

  MoveWriter(const Board& b, MoveItem* o) : board(b), out(o) {}

  // A generator's word: a stone, or a threat entry with the content of the stone that answers it.
  void put(uint32_t word) {
    const GeneratedMove move{word};
    const int x = move.stone().x(), y = move.stone().y();
    const uint32_t bit = 1u << y;
    if (!(board.emptyBits(x) & bit) || (seen[x] & bit)) return;
    seen[x] |= bit;
    *out++ = MoveItem{move, 0};
  }
  void put(Move stone) { put(stone.word()); }

  // The entry, then the points of its defence mask.
  void putWithMask(ThreatEntry entry) {
    put(entry);
    uint32_t points[11];
    uint32_t* end = expandMask(entry, points);
    for (uint32_t* p = points; p != end; ++p) put(*p);
  }
};

// Walks from a point along one direction, one side (sign -1 or +1), up to maxSteps points. It
// steps over empty points and stones whose content is passOver, and stops at anything else
// (another stone, a blocked point, the edge). Every empty point passed goes to visit, which
// returns true when the point counts; the walk ends after maxCounted counted points.
template <class Visit>
void walk(const Board& board, int point, int dir, int sign, int maxSteps, Content passOver,
          int maxCounted, Visit visit) {
  const Point start = Point::fromCode(point);
  int x = start.x, y = start.y, counted = 0;
  for (int step = 0; step < maxSteps; ++step) {
    x += sign * StepX[dir];
    y += sign * StepY[dir];
    if (!board.onBoard(x, y)) return;
    const int p = pointIndex(x, y);
    const Content content = board.cell(p);
    if (content == Content::Empty) {
      if (visit(p) && ++counted == maxCounted) return;
    } else if (content != passOver) {
      return;
    }
  }
}

bool hasFourOrFiveEntry(const ThreatList& list, int point) {
  for (size_t i = 0; i < list.count; ++i) {
    const uint32_t e = list.entries[i];
    if (threatKind(e) <= KindFour && threatPoint(e) == point) return true;
  }
  return false;
}

// The empty points of the candidate area, column by column; the centre on a board without
// moves. Only points accepted by keep are written.
template <class Keep>
void putAreaPoints(MoveWriter& writer, Colour colour, Keep keep) {
  const Board& board = writer.board;
  if (board.moveCount() == 0) {
    writer.put(Move::at(static_cast<int>(board.width() / 2), static_cast<int>(board.height() / 2),
                        contentOf(colour)));
    return;
  }
  const uint32_t* area = board.area();
  for (int x = 0; x < static_cast<int>(board.width()); ++x) {
    for (uint32_t bits = (area[x + 3] >> 3) & board.emptyBits(x); bits; bits &= bits - 1) {
      const int p = pointIndex(x, __builtin_ctz(bits));
      if (keep(p)) writer.put(Move::stone(colour, p));
    }
  }
}

template <Colour Own>
void generateThreats(MoveWriter& writer) {
  constexpr Colour Other = ~Own;
  const Board& board = writer.board;
  const ThreatList& list = board.threats(Own);
  const ThreatList& otherList = board.threats(Other);
  const int16_t* own = board.classCounts(Own);

  auto putClass = [&](int cls, int kind) {
    for (size_t i = 0; i < list.count; ++i) {
      const uint32_t e = list.entries[i];
      if (threatClass(e) == cls && (kind < 0 || threatKind(e) == kind)) writer.put(e);
    }
  };

  if (own[ClassFivePoint] > 0) return putClass(ClassFivePoint, KindFive);
  if (own[ClassFourFour] > 0) return putClass(ClassFourFour, -1);
  if (own[ClassFourThree] > 0) {
    // A four-three wins unless the opponent can answer its four with a four or five of its own
    // on a defence point; one four-three without such an answer is enough.
    for (size_t i = 0; i < list.count; ++i) {
      const uint32_t e = list.entries[i];
      if (threatKind(e) != KindFour || threatClass(e) != ClassFourThree) continue;
      bool answered = false;
      if (otherList.count != 0) {
        uint32_t points[11];
        uint32_t* end = expandMask(e, points);
        for (uint32_t* p = points; p != end && !answered; ++p)
          answered = hasFourOrFiveEntry(otherList, threatPoint(*p));
      }
      if (!answered) return putClass(ClassFourThree, -1);
    }
  }
  for (size_t i = 0; i < list.count; ++i) writer.put(list.entries[i]);
}

template <Colour Own>
void generateDefences(MoveWriter& writer) {
  constexpr Colour Other = ~Own;
  constexpr Content OwnContent = contentOf(Own);
  constexpr Content OtherContent = contentOf(Other);
  // The halves of a pattern entry that belong to each colour.
  constexpr int OwnHalf = colourIndex(Own), OtherHalf = colourIndex(Other);
  const Board& board = writer.board;
  const ThreatList& list = board.threats(Own);
  const ThreatList& otherList = board.threats(Other);
  const int16_t* own = board.classCounts(Own);
  const int16_t* other = board.classCounts(Other);
  const MoveItem* start = writer.out;
  auto wrote = [&] { return writer.out != start; };

  auto firstFive = [](const ThreatList& l) -> uint32_t {
    for (size_t i = 0; i < l.count; ++i)
      if (threatKind(l.entries[i]) == KindFive && threatClass(l.entries[i]) == ClassFivePoint)
        return l.entries[i];
    return 0;
  };
  // Own entries of a class (and kind, unless negative), with their masks when withMask.
  auto putOwn = [&](int cls, int kind, bool withMask) {
    for (size_t i = 0; i < list.count; ++i) {
      const uint32_t e = list.entries[i];
      if (threatClass(e) != cls || (kind >= 0 && threatKind(e) != kind)) continue;
      if (withMask) writer.putWithMask(e); else writer.put(e);
    }
  };
  // The opponent's entries of a class (and kind), as own moves with their masks.
  auto putOtherWithMask = [&](int cls, int kind) {
    for (size_t i = 0; i < otherList.count; ++i) {
      const uint32_t e = otherList.entries[i];
      if (threatClass(e) == cls && (kind < 0 || threatKind(e) == kind))
        writer.putWithMask(withColour(e, Own));
    }
  };
  // Own points that make a four or a five: counter-attacks that gain a tempo.
  auto putOwnFours = [&] {
    for (size_t i = 0; i < list.count; ++i)
      if (threatKind(list.entries[i]) <= KindFour)
        writer.put(Move::stone(Own, threatPoint(list.entries[i])));
  };
  auto putAllOwn = [&] {
    for (size_t i = 0; i < list.count; ++i)
      writer.put(Move::stone(Own, threatPoint(list.entries[i])));
  };
  auto putPoint = [&](int p) {
    writer.put(Move::stone(Own, p));
    return true;
  };
  // Empty points on both sides of an opponent's line, over its stones, up to our own.
  auto walkBothSides = [&](uint32_t e, int perSide) {
    const int p = threatPoint(e), dir = threatDirection(e);
    walk(board, p, dir, -1, 5, OtherContent, perSide, putPoint);
    walk(board, p, dir, +1, 5, OtherContent, perSide, putPoint);
  };
  const uint32_t forcing = ForcingFlag;

  // 1. Make our own five.
  if (own[ClassFivePoint] > 0) {
    if (const uint32_t e = firstFive(list)) writer.putWithMask(e | forcing);
    if (wrote()) return;
  }
  // 2. Block the opponent's five (and the far end of a five that one of our stones closes).
  if (other[ClassFivePoint] > 0) {
    if (const uint32_t e = firstFive(otherList)) writer.putWithMask(withColour(e, Own) | forcing);
    if (wrote()) return;
  }
  // 3. Make our own open four or double four.
  if (own[ClassFourFour] > 0) {
    putOwn(ClassFourFour, KindFour, own[ClassFourFour] == 1);
    if (wrote()) return;
  }
  // 4. The opponent threatens an open four or a double four.
  if (other[ClassFourFour] > 0) {
    putOtherWithMask(ClassFourFour, KindFour);
    putOwnFours();
    for (size_t i = 0; i < otherList.count; ++i) {
      const uint32_t e = otherList.entries[i];
      if (threatClass(e) == ClassFourFour &&
          entryCode(board.pattern(threatPoint(e), threatDirection(e)), OtherHalf) == OpenFour)
        walkBothSides(e, 2);
    }
    if (wrote()) return;
  }
  // 5. Make our own four-three.
  if (own[ClassFourThree] > 0) {
    putOwn(ClassFourThree, -1, own[ClassFourThree] == 1);
    if (wrote()) return;
  }
  // 6. The opponent threatens a four-three.
  if (other[ClassFourThree] > 0) {
    putOtherWithMask(ClassFourThree, -1);
    if (board.fourFlag(Own)) {
      // One of our fours lands on a defence point of its four: every four we have and every
      // nearby point may matter, so hand them all over.
      bool fourOnDefence = false;
      for (size_t i = 0; i < otherList.count && !fourOnDefence; ++i) {
        const uint32_t e = otherList.entries[i];
        if (threatKind(e) != KindFour || threatClass(e) != ClassFourThree) continue;
        int points[10];
        int* end = maskPointsOnBoard(board, e, points);
        for (int* p = points; p != end && !fourOnDefence; ++p)
          fourOnDefence = hasFourOrFiveEntry(list, *p);
      }
      if (fourOnDefence) {
        putAllOwn();
        putAreaPoints(writer, Own, [](int) { return true; });
        return;
      }
    }
    putOwnFours();
    for (size_t i = 0; i < otherList.count; ++i) {
      const uint32_t e = otherList.entries[i];
      if (threatKind(e) != KindThree || threatClass(e) != ClassFourThree) continue;
      const int code = entryCode(board.pattern(threatPoint(e), threatDirection(e)), OtherHalf);
      if (code == SolidThree || code == SplitThree) walkBothSides(e, 3);
    }
    for (size_t i = 0; i < otherList.count; ++i) {
      const uint32_t e = otherList.entries[i];
      if (threatKind(e) != KindFour || threatClass(e) != ClassFourThree) continue;
      // Around each block of the four: points where we would make a three, gaining a tempo.
      int points[10];
      int* end = maskPointsOnBoard(board, e, points);
      for (int* q = points; q != end; ++q) {
        for (int dir = 0; dir < 4; ++dir) {
          auto ownThree = [&](int p) {
            if (threatKindOf(entryThreat(board.pattern(p, dir), OwnHalf)) == KindThree) putPoint(p);
            return false;
          };
          walk(board, *q, dir, -1, 4, OwnContent, 0, ownThree);
          walk(board, *q, dir, +1, 4, OwnContent, 0, ownThree);
        }
      }
    }
    if (wrote()) return;
  }
  // 7. Make our own double three.
  if (own[ClassThreeThree] > 0) {
    putOwn(ClassThreeThree, -1, own[ClassThreeThree] == 1);
    if (wrote()) return;
  }
  // 8. The opponent threatens a double three and we have no four to answer with.
  if (other[ClassThreeThree] > 0 && !board.fourFlag(Own)) {
    putOtherWithMask(ClassThreeThree, -1);
    putAllOwn();
    putAreaPoints(writer, Own, [&](int p) {
      for (int dir = 0; dir < 4; ++dir)
        if (threatKindOf(entryThreat(board.pattern(p, dir), OwnHalf)) == KindThree) return true;
      return false;
    });
  }
}

// Highest class among 8, 9 and 10 in a set given as bits (bit k - 8 for class k); -1 if none.
int topClass(unsigned set) { return set ? 31 - __builtin_clz(set) : -1; }

unsigned strongClasses(const int16_t* counts) {
  unsigned set = 0;
  for (int k = ClassFourFour; k <= ClassFive; ++k)
    if (counts[k] > 0) set |= 1u << (k - ClassFourFour);
  return set;
}

template <Colour Own>
void generateRoot(MoveWriter& writer) {
  constexpr Colour Other = ~Own;
  const Board& board = writer.board;
  const int16_t* own = board.classCounts(Own);
  const int16_t* other = board.classCounts(Other);
  if (own[ClassFive] > 0 || other[ClassFive] > 0) return;
  if (mustDefend(board)) return generateDefences<Own>(writer);
  generateThreats<Own>(writer);
  // Quiet points are needed unless we have a winning class at least as high as anything the
  // opponent has that we lack.
  const unsigned mine = strongClasses(own), theirs = strongClasses(other);
  if (mine == 0 || topClass(theirs & ~mine) > topClass(mine)) {
    putAreaPoints(writer, Own, [&](int p) {
      return (board.cellClass(p, Own) & 0xF) <= ClassThreePlus;
    });
  }
}

}  // namespace

namespace {

// The points of a threat's defence mask, each written as the threat's word with that point: a
// move list's item or a bare word.
template <class Item>
Item* expandMaskInto(ThreatEntry entry, Item* out) {
  const int step = DirectionStep[threatDirection(entry)];
  const int point = threatPoint(entry);
  for (uint32_t mask = threatMask(entry); mask; mask &= mask - 1) {
    const int p = (point + (__builtin_ctz(mask) - 5) * step) & 0x3FF;
    const uint32_t word = (entry & ~0x3FFu) | static_cast<uint32_t>(p);
    if constexpr (std::is_same_v<Item, MoveItem>)
      *out++ = MoveItem{GeneratedMove{word}, 0};
    else
      *out++ = word;
  }
  return out;
}

}  // namespace

MoveItem* expandMask(ThreatEntry entry, MoveItem* out) { return expandMaskInto(entry, out); }

uint32_t* expandMask(ThreatEntry entry, uint32_t* out) { return expandMaskInto(entry, out); }

int* maskPointsOnBoard(const Board& board, ThreatEntry entry, int* out) {
  const int dir = threatDirection(entry);
  const Point at = Point::fromCode(threatPoint(entry));
  const int x = at.x, y = at.y;
  for (uint32_t mask = threatMask(entry); mask; mask &= mask - 1) {
    const int offset = __builtin_ctz(mask) - 5;
    const int px = x + offset * StepX[dir], py = y + offset * StepY[dir];
    if (board.onBoard(px, py)) *out++ = pointIndex(px, py);
  }
  return out;
}

MoveItem* threatMoves(const Board& board, MoveItem* out) {
  MoveWriter writer(board, out);
  if (board.toMove() == Colour::One)
    generateThreats<Colour::One>(writer);
  else
    generateThreats<Colour::Two>(writer);
  return writer.out;
}

MoveItem* defenceMoves(const Board& board, MoveItem* out) {
  MoveWriter writer(board, out);
  if (board.toMove() == Colour::One)
    generateDefences<Colour::One>(writer);
  else
    generateDefences<Colour::Two>(writer);
  return writer.out;
}

void rootCandidates(const Board& board, MoveList& list) {
  MoveWriter writer(board, list.items);
  if (board.toMove() == Colour::One)
    generateRoot<Colour::One>(writer);
  else
    generateRoot<Colour::Two>(writer);
  list.count = static_cast<size_t>(writer.out - list.items);
}

}  // namespace tarvin
