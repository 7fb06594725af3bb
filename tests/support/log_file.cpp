/*
 * Reads a log file into lines and strips the fixed-form head from one, by matching it character by
 * character against a pattern.
 */
#include "log_file.h"

#include <fstream>

namespace tarvin::testing {

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::optional<std::string_view> logText(std::string_view line) {
  // Each 'd' stands for one digit; every other character must match exactly.
  constexpr std::string_view head = "dddd-dd-ddTdd:dd:dd.ddd [COMMON]: ";
  if (line.size() < head.size()) return std::nullopt;
  for (size_t i = 0; i < head.size(); ++i) {
    bool fits = head[i] == 'd' ? line[i] >= '0' && line[i] <= '9' : line[i] == head[i];
    if (!fits) return std::nullopt;
  }
  // The view points into the caller's text, which must outlive it.
  return line.substr(head.size());
}

}  // namespace tarvin::testing
