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
  std::vector<uint32_t> cells, history, emptyBits, area;
  std::vector<uint16_t> cellClasses;
  std::vector<PatternEntry> patterns;
  std::vector<uint64_t> lineWords;
  std::vector<ThreatEntry> threats[2];
  std::vector<int16_t> classCount;
  std::vector<uint8_t> fourFlag;
  uint64_t moveCount = 0, key = 0;
  int32_t evalSum = 0;
  int plyDepth = 0;
  uint8_t sideToMove = 0;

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

}  // namespace tarvin
