/*
 * Turns a board size into two range-checked sides.
 */
#include "tools/match/option_values.h"

#include "tools/match/caro_board.h"

namespace tarvin::match {

bool readSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find_first_of("xX,");
  if (x == std::string_view::npos) {
    if (!readNumber(text, MinSide, MaxSide, width)) return false;
    height = width;
    return true;
  }
  // The sides are read in turn, so a bad second side returns false with width already overwritten.
  return readNumber(text.substr(0, x), MinSide, MaxSide, width) &&
         readNumber(text.substr(x + 1), MinSide, MaxSide, height);
}

}  // namespace tarvin::match
