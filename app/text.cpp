// Small text helpers shared by the protocol side: spaces, case and leading numbers.
#include "app/text.h"

#include <limits>

namespace tarvin {

namespace {

// White space as the C library's conversion skips it in the "C" locale.
constexpr bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::optional<int64_t> readLeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;

  // Accumulate towards the sign so that the most negative value fits as well.
  constexpr int64_t Max = std::numeric_limits<int64_t>::max();
  constexpr int64_t Min = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  bool saturated = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (saturated) continue;
    int digit = text[i] - '0';
    bool fits = negative ? value >= (Min + digit) / 10 : value <= (Max - digit) / 10;
    if (!fits) {
      saturated = true;
      value = negative ? Min : Max;
    } else {
      value = negative ? value * 10 - digit : value * 10 + digit;
    }
  }
  return value;
}

}  // namespace tarvin
