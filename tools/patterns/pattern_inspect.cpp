// pattern-inspect: answers questions about the embedded pattern tables, one line per line read.
//   WINDOW (11 of . X O #)  ->  window, code X, code O, threat word X, threat word O (4 hex
//                               digits each), value X, value O, refresh mask (4 hex digits)
//   d0 d1 d2 d3 (codes 0-14) ->  the four codes and their cell class
//   anything else            ->  a line starting with ERROR
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/pattern_table.h"
#include "board/window_text.h"

namespace {

using namespace tarvin;

std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

std::string describeWindow(const std::string& text, uint32_t window) {
  const PatternEntry e = windowEntries[window];
  std::ostringstream out;
  out << text << ' ' << entryCode(e, 0) << ' ' << entryCode(e, 1) << ' '
      << hex4(entryThreat(e, 0)) << ' ' << hex4(entryThreat(e, 1)) << ' ' << entryValue(e, 0)
      << ' ' << entryValue(e, 1) << ' ' << hex4(refreshMasks[window]);
  return out.str();
}

// Reads exactly four codes 0-14 separated by blanks.
bool parseCodes(const std::string& line, int (&codes)[4]) {
  std::istringstream in(line);
  std::string word;
  int count = 0;
  while (in >> word) {
    if (count == 4 || word.size() > 2) return false;
    int value = 0;
    for (char c : word) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > FiveLine) return false;
    codes[count++] = value;
  }
  return count == 4;
}

std::string answer(const std::string& raw) {
  const size_t first = raw.find_first_not_of(" \t\r\n");
  const std::string line =
      first == std::string::npos ? "" : raw.substr(first, raw.find_last_not_of(" \t\r\n") - first + 1);
  uint32_t window = 0;
  if (parseWindowText(line, window)) return describeWindow(line, window);
  int codes[4];
  if (parseCodes(line, codes)) {
    const auto index = static_cast<uint32_t>(codes[0] | (codes[1] << 4) | (codes[2] << 8) | (codes[3] << 12));
    std::ostringstream out;
    out << codes[0] << ' ' << codes[1] << ' ' << codes[2] << ' ' << codes[3] << ' '
        << static_cast<int>(classTable[index]);
    return out.str();
  }
  return "ERROR expected a window of 11 points (. X O #) or four codes 0-14";
}

}  // namespace

int main() {
  tarvin::preparePatternTables();
  std::string line;
  while (std::getline(std::cin, line)) std::cout << answer(line) << '\n' << std::flush;
  return 0;
}
