// Small text helpers shared by the protocol front-end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvin {

// The blanks removed from both ends of protocol lines and arguments.
constexpr bool isLineBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\r' || c == '\n';
}

// The text without line blanks at either end.
constexpr std::string_view trimBlanks(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isLineBlank(text[begin])) ++begin;
  while (end > begin && isLineBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// ASCII letters a-z upper-cased; every other byte (also bytes above 127) is kept.
constexpr char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

inline std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperCase(c);
  return out;
}

// Whether two texts are equal when ASCII letters are compared without regard to case.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperCase(a[i]) != upperCase(b[i])) return false;
  return true;
}

// Reads the base-10 integer at the start of the text as the C library's string-to-integer
// conversion does: leading white space skipped, an optional sign, the digits that follow; anything
// after them is ignored and a value out of range saturates. Empty when no digit follows.
std::optional<int64_t> readLeadingInteger(std::string_view text);

}  // namespace tarvin
