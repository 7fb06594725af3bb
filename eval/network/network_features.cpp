// The pattern class tables of the network evaluation.
#include "eval/network/network_features.h"

namespace tarvin {

namespace {

// A window point's state in a colour's view: 0 empty, 1 own, 2 blocked (the other colour, wall).
constexpr int stateInView(int content, int view) {
  if (content == 0) return 0;
  if (content == 3) return 2;
  // Content is 1 or 2 here, so colour 2's stone is own (1) in view 1 and blocked (2) in view 0.
  return content == view + 1 ? 1 : 2;
}

constexpr int Power3[10] = {1, 3, 9, 27, 81, 243, 729, 2187, 6561, 19683};

}  // namespace

int reversedRawPattern(int raw) {
  const int centre = raw / Power3[PatternNeighbours];
  int reversed = centre * Power3[PatternNeighbours];
  // Neighbour k's base-3 digit moves to place 7 - k while the centre keeps the top place: raw 1
  // becomes 2187.
  for (int k = 0; k < PatternNeighbours; ++k)
    reversed += (raw / Power3[k] % 3) * Power3[PatternNeighbours - 1 - k];
  return reversed;
}

PatternClassTables buildPatternClassTables() {
  // Zeroed first, because both views are ORed into the same entries.
  PatternClassTables t{};
  for (int view = 0; view < 2; ++view) {
    // A raw index is at most 19682, so adding colour 1's three parts never carries into colour 2's
    // half.
    const int shift = 16 * view;
    for (int bits = 0; bits < 256; ++bits) {
      uint32_t before = 0, after = 0;
      for (int k = 0; k < 4; ++k) {
        const int state = stateInView((bits >> (2 * k)) & 3, view);
        before += static_cast<uint32_t>(state * Power3[k]);
        after += static_cast<uint32_t>(state * Power3[4 + k]);
      }
      t.before[bits] |= before << shift;
      t.after[bits] |= after << shift;
    }
    for (int content = 0; content < 4; ++content)
      t.centre[content] |=
          static_cast<uint32_t>(stateInView(content, view) * Power3[PatternNeighbours]) << shift;
  }
  int next = 0;
  // A palindrome equals its reversal and so gets a class of its own here.
  for (int raw = 0; raw < RawPatternCount; ++raw)
    if (raw <= reversedRawPattern(raw)) t.classOf[raw] = static_cast<uint16_t>(next++);
  for (int raw = 0; raw < RawPatternCount; ++raw) {
    const int reversed = reversedRawPattern(raw);
    // The smaller reading was numbered in the pass above: raw 2187 takes the class of raw 1, which
    // is 1.
    if (reversed < raw) t.classOf[raw] = t.classOf[reversed];
  }
  return t;
}

const PatternClassTables& patternClassTables() {
  static const PatternClassTables tables = buildPatternClassTables();
  return tables;
}

}  // namespace tarvin
