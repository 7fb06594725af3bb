// Reading and writing line windows as 11 characters.
#include "board/window_text.h"

#include "board/pattern_table.h"

namespace tarvin {
namespace {

// Converts between 11 characters and a window holding two bits per point, point 0 lowest. A
// character's index in this table is its two-bit content, so both directions share it.
constexpr char PointChars[4] = {'.', 'X', 'O', '#'};

}  // namespace

bool parseWindowText(std::string_view text, uint32_t& window) {
  if (text.size() != 11) return false;
  uint32_t result = 0;
  for (int k = 0; k < 11; ++k) {
    int content = 0;
    while (content < 4 && PointChars[content] != text[static_cast<size_t>(k)]) ++content;
    if (content == 4) return false;
    // An 'O' at the centre, k = 5, adds 2 << 10 = 2048.
    result |= static_cast<uint32_t>(content) << (2 * k);
  }
  window = result;
  return true;
}

std::string windowText(uint32_t window) {
  std::string text(11, '.');
  for (size_t k = 0; k < 11; ++k) text[k] = PointChars[(window >> (2 * k)) & 3];
  return text;
}

}  // namespace tarvin
