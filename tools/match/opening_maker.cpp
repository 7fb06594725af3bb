#include "tools/match/opening_maker.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <tuple>

namespace tarvin::match {

namespace {

using Shape = std::vector<std::tuple<int, int, int>>;  // (colour, x, y), sorted

// The smallest of the eight rotations and reflections: equal shapes play the same game.
Shape canonical(const Opening& opening) {
  Shape best;
  for (int t = 0; t < 8; ++t) {
    Shape shape;
    for (size_t i = 0; i < opening.offsets.size(); ++i) {
      int x = opening.offsets[i].x, y = opening.offsets[i].y;
      if (t & 1) x = -x;
      if (t & 2) y = -y;
      if (t & 4) std::swap(x, y);
      shape.emplace_back(static_cast<int>(i % 2), x, y);
    }
    std::sort(shape.begin(), shape.end());
    if (t == 0 || shape < best) best = shape;
  }
  return best;
}

}  // namespace

std::vector<Opening> makeOpenings(const OpeningRule& rule) {
  // mt19937_64 and plain remainders give the same numbers everywhere, unlike the standard
  // distributions, so the files can be made again byte for byte.
  std::mt19937_64 random(rule.seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); };
  const int side = 2 * rule.radius + 1;
  std::vector<Opening> openings;
  std::set<Shape> seen;
  for (int attempt = 0; static_cast<int>(openings.size()) < rule.count && attempt < 100 * rule.count;
       ++attempt) {
    const int stones = std::min(rule.minStones + below(rule.maxStones - rule.minStones + 1), side * side);
    Opening opening;
    opening.offsets.push_back({0, 0});
    while (static_cast<int>(opening.offsets.size()) < stones) {
      const Point p{below(side) - rule.radius, below(side) - rule.radius};
      if (std::find(opening.offsets.begin(), opening.offsets.end(), p) == opening.offsets.end()) {
        opening.offsets.push_back(p);
      }
    }
    if (seen.insert(canonical(opening)).second) openings.push_back(std::move(opening));
  }
  return openings;
}

std::string openingsFileText(const OpeningRule& rule) {
  const std::string square = std::to_string(2 * rule.radius + 1) + "x" + std::to_string(2 * rule.radius + 1);
  std::string text;
  text += "# Openings for tarvin-match: one a line, stones as x,y offsets from the centre, black first.\n";
  const std::string stones = rule.minStones == rule.maxStones
                                 ? std::to_string(rule.minStones)
                                 : std::to_string(rule.minStones) + " to " + std::to_string(rule.maxStones);
  text += "# Rule: " + stones + " stones, the first on the centre, the others on random free points inside the\n";
  text += "# " + square + " square around it; colours alternate; no opening is a rotation or reflection of an\n";
  text += "# earlier one. So few stones make no threat yet, and each opening is played twice with the\n";
  text += "# colours swapped, which evens out what its shape gives either side.\n";
  text += "# Made by: tarvin-make-openings --count " + std::to_string(rule.count) + " --stones " +
          std::to_string(rule.minStones) + "-" + std::to_string(rule.maxStones) + " --radius " +
          std::to_string(rule.radius) + " --seed " + std::to_string(rule.seed) + "\n";
  for (const Opening& opening : makeOpenings(rule)) text += formatOpening(opening) + "\n";
  return text;
}

}  // namespace tarvin::match
