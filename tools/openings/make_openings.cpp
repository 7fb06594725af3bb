// tarvin-make-openings: writes an openings file for tarvin-match to standard output.
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/match/opening_maker.h"

namespace {

bool readInt(std::string_view text, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  tarvin::match::OpeningRule rule;
  bool good = true;
  for (int i = 1; good && i + 1 < argc; i += 2) {
    const std::string_view key = argv[i], value = argv[i + 1];
    if (key == "--count") {
      good = readInt(value, rule.count) && rule.count > 0;
    } else if (key == "--stones") {
      const size_t dash = value.find('-');
      good = dash != std::string_view::npos && readInt(value.substr(0, dash), rule.minStones) &&
             readInt(value.substr(dash + 1), rule.maxStones) && rule.minStones >= 1 &&
             rule.minStones <= rule.maxStones;
    } else if (key == "--radius") {
      good = readInt(value, rule.radius) && rule.radius >= 1 && rule.radius <= 4;
    } else if (key == "--seed") {
      int seed = 0;
      good = readInt(value, seed) && seed >= 0;
      rule.seed = static_cast<uint64_t>(seed);
    } else {
      good = false;
    }
  }
  if (!good || argc % 2 == 0) {
    std::cerr << "usage: tarvin-make-openings [--count N] [--stones MIN-MAX] [--radius R] [--seed S]\n";
    return 2;
  }
  std::cout << tarvin::match::openingsFileText(rule);
  return 0;
}
