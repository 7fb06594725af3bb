// Position keys of the database and the symmetric images that share one.
#include "database/position_key.h"

#include <algorithm>
#include <vector>

namespace tarvin {

namespace {

// Stones of a board no bigger than 20 x 20 fit on the stack.
constexpr int MaxKeyStones = (MaxKeyLength - 3) / 2;

// A stone as a key byte pair, column in the high byte so that comparing two numbers compares
// the bytes as they stand in the key.
using StonePair = uint16_t;

constexpr StonePair stonePair(uint8_t x, uint8_t y) { return static_cast<StonePair>(x << 8 | y); }

// Order of stones inside a group: by column * 32 + row. Board coordinates are below 32, which
// makes this the (column, row) order; the column breaks the ties only bytes from a foreign
// file could make.
bool stoneBefore(StonePair a, StonePair b) {
  const int ka = (a >> 8) * 32 + (a & 0xFF);
  const int kb = (b >> 8) * 32 + (b & 0xFF);
  return ka != kb ? ka < kb : (a >> 8) < (b >> 8);
}

}  // namespace

KeyPoint symmetryImage(int symmetry, int x, int y, int width, int height) {
  const int w = width - 1;
  const int h = height - 1;
  switch (symmetry) {
    case 1: return {w - x, y};
    case 2: return {x, h - y};
    case 5: return {w - x, h - y};
    default: break;
  }
  if (width != height) return {x, y};
  switch (symmetry) {
    case 3: return {y, x};
    case 4: return {h - y, h - x};
    case 6: return {h - y, x};
    case 7: return {y, h - x};
    default: return {x, y};
  }
}

DatabaseRecord makePositionKey(std::span<const Move> moves, int width, int height, Rule rule) {
  const size_t n = moves.size();
  const size_t keyLength = 2 * n + 3;
  const size_t secondGroup = 3 + 2 * ((n + 1) / 2);
  DatabaseRecord record(std::vector<uint8_t>(keyLength + 2 + 2 + EngineValueLength, 0));
  uint8_t* bytes = record.bytes.data();
  bytes[0] = static_cast<uint8_t>(keyLength & 0xFF);
  bytes[1] = static_cast<uint8_t>(keyLength >> 8);
  uint8_t* key = bytes + 2;
  key[0] = positionKeyKind(rule);
  key[1] = static_cast<uint8_t>(width);
  key[2] = static_cast<uint8_t>(height);
  for (size_t i = 0; i < n; ++i) {
    // Moves 0, 2, 4 ... are the first player's, 1, 3, 5 ... the second player's.
    uint8_t* stone = key + (i % 2 == 0 ? 3 + i : secondGroup + (i - 1));
    stone[0] = static_cast<uint8_t>(moves[i].x());
    stone[1] = static_cast<uint8_t>(moves[i].y());
  }
  bytes[2 + keyLength] = EngineValueLength;
  canonicalize(record);
  return record;
}

DatabaseRecord canonicalize(DatabaseRecord& record) {
  const int keyLength = record.keyLength();
  if (keyLength % 2 == 0 || keyLength <= 2) return record;

  uint8_t* key = record.bytes.data() + 2;
  const int width = key[1];
  const int height = key[2];
  const int stones = (keyLength - 3) / 2;
  const int firstGroup = (stones + 1) / 2;

  StonePair stackBest[MaxKeyStones];
  StonePair stackCopy[MaxKeyStones];
  std::vector<StonePair> heap;
  StonePair* best = stackBest;
  StonePair* copy = stackCopy;
  if (stones > MaxKeyStones) {
    heap.resize(2 * static_cast<size_t>(stones));
    best = heap.data();
    copy = heap.data() + stones;
  }

  // Copies 3, 4, 6 and 7 are the identity on an oblong board and can never be strictly less.
  for (int symmetry = 0; symmetry < SymmetryCount; ++symmetry) {
    if (width != height && (symmetry == 3 || symmetry == 4 || symmetry == 6 || symmetry == 7))
      continue;
    for (int i = 0; i < stones; ++i) {
      const KeyPoint p = symmetryImage(symmetry, key[3 + 2 * i], key[4 + 2 * i], width, height);
      copy[i] = stonePair(static_cast<uint8_t>(p.x), static_cast<uint8_t>(p.y));
    }
    std::sort(copy, copy + firstGroup, stoneBefore);
    std::sort(copy + firstGroup, copy + stones, stoneBefore);
    // Among equal copies the lowest numbered one stays.
    if (symmetry == 0 || std::lexicographical_compare(copy, copy + stones, best, best + stones))
      std::swap(copy, best);
  }

  for (int i = 0; i < stones; ++i) {
    key[3 + 2 * i] = static_cast<uint8_t>(best[i] >> 8);
    key[4 + 2 * i] = static_cast<uint8_t>(best[i] & 0xFF);
  }
  return record;
}

}  // namespace tarvin
