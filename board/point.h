// Point: a point of the board by column x and row y, and its 10-bit code.
#pragma once

namespace tarvin {

// Bits of a point code: x in bits 5-9, y in bits 0-4. Move words, threat entries, the
// transposition table and the database records all carry points in this form; x or y equal to
// 31 means "no point".
constexpr int PointCodeBits = 10;

struct Point {
  int x = 0;
  int y = 0;

  // The 10-bit code, x * 32 + y: the one place where a point is packed.
  constexpr int code() const { return x * 32 + y; }
  // The point of a code: the one place where a code is unpacked.
  static constexpr Point fromCode(int code) { return {(code >> 5) & 31, code & 31}; }

  friend constexpr bool operator==(Point, Point) = default;
};

}  // namespace tarvin
