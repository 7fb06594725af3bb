// Decided results and forced answers: mustDefend and forcedResult.
#include "board/rules.h"

#include <algorithm>

#include "board/board.h"
#include "board/move_generation.h"

namespace tarvin {

namespace {

// Classes 7..10 present in a colour's counts, as bits (bit k - 7 for class k).
unsigned winningClasses(const int16_t* counts) {
  unsigned set = 0;
  for (int k = ClassFourThree; k <= ClassFive; ++k)
    if (counts[k] > 0) set |= 1u << (k - ClassFourThree);
  return set;
}

// Highest class of a set; -1 (below every class) for the empty set.
int top(unsigned set) { return set ? 31 - __builtin_clz(set) : -1; }

template <Colour Own>
bool mustDefendFor(const Board& board) {
  constexpr Colour Other = ~Own;
  const int16_t* own = board.classCounts(Own);
  const int16_t* other = board.classCounts(Other);
  const unsigned mine = winningClasses(own), theirs = winningClasses(other);

  if (top(theirs & ~mine) <= top(mine)) {
    if (mine != 0) return false;
    // Nothing of class 7 or more on either side: our double three is as fast as anything the
    // opponent can start without a four.
    if (own[ClassThreeThree] > 0 && !board.fourFlag(Other)) return false;
  }
  if (top(mine & ~theirs) > top(theirs)) return false;
  if (theirs != 0) return true;
  return other[ClassThreeThree] > 0 && !board.fourFlag(Own) && own[ClassThreeThree] == 0;
}

template <Colour Own>
int forcedResultFor(Board& board);

// Plays an own stone on a point, reads the opponent's result, takes the stone back.
template <Colour Own>
int tryPoint(Board& board, int point) {
  const Move m = Move::stone(Own, point);
  board.makeMove(m);
  const int v = forcedResultFor<~Own>(board);
  board.undoMove(m);
  return v;
}

template <Colour Own>
int forcedResultFor(Board& board) {
  constexpr Colour Other = ~Own;
  // The record stays where it is while moves are tried: later plies use later records.
  const int16_t* own = board.classCounts(Own);
  const int16_t* other = board.classCounts(Other);
  const ThreatList& list = board.threats(Own);
  const ThreatList& otherList = board.threats(Other);

  if (own[ClassFive] > 0) return 1;
  if (other[ClassFive] > 0) return -1;
  if (own[ClassFivePoint] > 0) return 2;

  if (other[ClassFivePoint] >= 2) {
    // Two fives to stop: blocking one leaves the other, unless the block itself changes things.
    if (otherList.count == 0) return -3;
    int best = -3;
    for (size_t i = 0; i < otherList.count; ++i) {
      const uint32_t e = otherList.entries[i];
      if (threatKind(e) != KindFive || threatClass(e) != ClassFivePoint) continue;
      const int v = tryPoint<Own>(board, threatPoint(e));
      if (v <= 0) return 0;
      best = std::min(best, -v - 1);
    }
    return best;
  }
  if (other[ClassFivePoint] == 1 && otherList.count != 0) {
    uint32_t five = 0;
    for (size_t i = 0; i < otherList.count && !five; ++i) {
      const uint32_t e = otherList.entries[i];
      if (threatKind(e) == KindFive && threatClass(e) == ClassFivePoint) five = e;
    }
    if (five) {
      // The five-point itself, then the far end of a five that one of our stones already closes.
      uint32_t defences[12];
      defences[0] = five;
      uint32_t* end = expandMask(five, defences + 1);
      int best = -3;
      for (uint32_t* d = defences; d != end; ++d) {
        const int v = tryPoint<Own>(board, threatPoint(*d));
        if (v == 0) return 0;
        if (v < 0) return 1 - v;
        best = std::min(best, -v - 1);
      }
      return best;
    }
  }
  if (own[ClassFourFour] > 0) return 4;
  if (other[ClassFourFour] >= 2 && !board.fourFlag(Own)) {
    if (otherList.count == 0) return -5;
    int best = -5;
    for (size_t i = 0; i < otherList.count; ++i) {
      const uint32_t e = otherList.entries[i];
      if (threatClass(e) != ClassFourFour) continue;
      uint32_t defences[12];
      defences[0] = e;
      uint32_t* end = expandMask(e, defences + 1);
      for (uint32_t* d = defences; d != end; ++d) {
        const int v = tryPoint<Own>(board, threatPoint(*d));
        if (v <= 0) return 0;
        best = std::min(best, -v - 1);
      }
    }
    return best;
  }
  if (own[ClassFourThree] > 0) {
    if (board.fourFlag(Other)) {
      // The opponent may answer our four with a four of its own on a defence point.
      for (size_t i = 0; i < list.count; ++i) {
        const uint32_t e = list.entries[i];
        if (threatKind(e) != KindFour || threatClass(e) != ClassFourThree) continue;
        int points[10];
        int* end = maskPointsOnBoard(board, e, points);
        for (int* p = points; p != end; ++p) {
          for (size_t j = 0; j < otherList.count; ++j) {
            const uint32_t f = otherList.entries[j];
            if (threatKind(f) <= KindFour && threatPoint(f) == *p) return 0;
          }
        }
      }
    }
    for (size_t i = 0; i < list.count; ++i) {
      const uint32_t e = list.entries[i];
      if (threatClass(e) != ClassFourThree || threatKind(e) > KindFour) continue;
      const int v = tryPoint<Own>(board, threatPoint(e));
      if (v < 0) return 1 - v;
    }
  }
  if (own[ClassThreeThree] == 0 || board.fourFlag(Other)) return 0;
  return 6;
}

}  // namespace

bool mustDefend(const Board& board) {
  return board.toMove() == Colour::One ? mustDefendFor<Colour::One>(board)
                                       : mustDefendFor<Colour::Two>(board);
}

int forcedResult(Board& board) {
  return board.toMove() == Colour::One ? forcedResultFor<Colour::One>(board)
                                       : forcedResultFor<Colour::Two>(board);
}

}  // namespace tarvin
