// Checks shared by the board tests: a copy of everything a take-back must restore, and a full
// comparison of the incremental structures with what the lines and cells say.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

namespace tarvin {

// Everything a take-back must restore.
struct Snapshot {
  std::vector<Content> cells;
  std::vector<Move> history;
  std::vector<uint32_t> emptyBits, area;
  std::vector<uint16_t> cellClasses;  // low byte colour-1 class, high byte colour-2 class
  std::vector<PatternEntry> patterns;
  std::vector<uint32_t> windows;      // of every on-board point in every direction
  std::vector<ThreatEntry> threats[2];
  std::vector<int16_t> classCount;
  std::vector<uint8_t> fourFlag;
  uint64_t moveCount = 0, key = 0;
  int32_t evalSum = 0, valueSum = 0;
  int plyDepth = 0;
  Colour toMove = Colour::One;

  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Board& b);

// Empty when the board agrees with itself: line words with cells and emptyBits; stored pattern
// entries with fresh window lookups (apart from the lazily refreshed low codes); cell classes
// with the stored codes; class counts, four flags and threat lists (as sets, with their bits)
// with the classes and codes; the key with expectedKey. Otherwise the disagreements.
std::string inconsistency(const Board& b, uint64_t expectedKey);

// XOR of the keys of every move in the history.
uint64_t historyKey(const Board& b);

// The record of the ply the board stands at, for the tests that write class counts straight into
// it or read the take-back data of the last stone.
struct BoardTestAccess {
  static PlyRecord& record(Board& b) { return *b.current; }
};

}  // namespace tarvin
