// Values of command-line options of the match tools: whole numbers in a range and board sizes.
#pragma once

#include <charconv>
#include <string_view>

namespace tarvin::match {

// The whole text as a number within [min, max]; false (value untouched) for anything else.
template <typename Number>
bool readNumber(std::string_view text, Number min, Number max, Number& value) {
  Number v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
  value = v;
  return true;
}

// A board size, "15" for a square board or "20x15" (also "20X15" or "20,15"), each side 5 to 20.
bool readSize(std::string_view text, int& width, int& height);

}  // namespace tarvin::match
