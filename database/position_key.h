// Position keys and their symmetric forms.
//
// Key: kind byte 9, board width, board height, then the stones of the player who moved first and
// those of the player who moved second, one (column, row) byte pair each. Colours are not
// stored; the place in the key tells the two groups apart. A position's canonical key is the
// least of the keys of its symmetric images, so a result stored for one position serves its
// mirror images and rotations too.
#pragma once

#include <cstdint>
#include <span>

#include "board/move.h"
#include "board/rule.h"
#include "database/database_record.h"

namespace tarvin {

// Number of symmetric images tried for a key (some are the identity on a board with W != H).
constexpr int SymmetryCount = 8;

struct KeyPoint {
  int x;
  int y;
  friend bool operator==(const KeyPoint&, const KeyPoint&) = default;
};

// Where copy `symmetry` (0-7) sends the point (x, y) of a width x height board. On a square
// board the eight copies are the identity, the two mirrors, the transpose, the anti-transpose,
// the half turn and the two quarter turns. On an oblong board the four copies that would swap
// the sides are the identity instead.
KeyPoint symmetryImage(int symmetry, int x, int y, int width, int height);

// The kind byte of the keys made under a rule: PositionKeyKind (9) for Caro, 16 for freestyle and
// 17 for standard.
constexpr uint8_t positionKeyKind(Rule rule) {
  return rule == Rule::Caro ? PositionKeyKind : static_cast<uint8_t>(16 + ruleIndex(rule));
}

// The canonical key of the position reached by moves (points in bits 0-9) under a rule: a record
// with the key, a value part of five zero bytes, in canonical form.
DatabaseRecord makePositionKey(std::span<const Move> moves, int width, int height,
                               Rule rule = Rule::Caro);

// Replaces the record's key by the least of its symmetric images (each stone group sorted by
// column, then row) and returns a copy. Records whose key length is even or shorter than 3 are
// not position keys and stay as they are.
DatabaseRecord canonicalize(DatabaseRecord& record);

}  // namespace tarvin
