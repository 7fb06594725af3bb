// Candidate moves read from the threat lists: attacks, defences and the root list.
//
// Every generator works for the side to move. It writes 8-byte items whose generated move is a
// threat entry (its colour field set to the mover's colour) or a plain point with the mover's
// colour bit; stoneMove gives the stone it places. A generator writes
// every point at most once and only empty points of the board, so MaxGeneratedMoves items of
// room always suffice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/move.h"
#include "board/threat_entry.h"

namespace tarvin {

struct Board;

// One generated move, and a score the caller is free to fill.
struct MoveItem {
  GeneratedMove move;
  int32_t score;
};
static_assert(sizeof(MoveItem) == 8);

// Every point of the largest board: no generator writes more.
constexpr int MaxGeneratedMoves = MaxBoardSide * MaxBoardSide;

// The root candidates of a position, in generation order, each point once.
struct MoveList {
  MoveItem items[MaxGeneratedMoves];
  size_t count = 0;

  const MoveItem* begin() const { return items; }
  const MoveItem* end() const { return items + count; }
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
};

// The points of a threat entry's defence mask, lowest bit first: the entry with its point
// moved along its direction to each masked point, every other bit kept.
MoveItem* expandMask(ThreatEntry entry, MoveItem* out);
uint32_t* expandMask(ThreatEntry entry, uint32_t* out);

// The point indices of a threat entry's defence-mask points that lie on the board, lowest bit
// first; returns the end of what it wrote (at most 10 points).
int* maskPointsOnBoard(const Board& board, ThreatEntry entry, int* out);

// Attacking moves of the side to move, strongest kind first.
MoveItem* threatMoves(const Board& board, MoveItem* out);

// Answers of a side to move that must meet a threat: blocks first, then counter-threats; five
// answers carry ForcingFlag. Writes nothing when no stage applies.
MoveItem* defenceMoves(const Board& board, MoveItem* out);

// Candidate moves of a root search or a database query: none once a five stands, the defences
// when the side to move must defend, otherwise its threats and, unless it wins by force, the
// quiet points near the stones.
void rootCandidates(const Board& board, MoveList& list);

}  // namespace tarvin
