// Makes openings files by a simple, repeatable rule: the first stone on the centre point, the
// others on random free points at most `radius` away from it (in both directions), colours
// alternating from black, and no opening that is a rotation or reflection of an earlier one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/match/openings.h"

namespace tarvin::match {

struct OpeningRule {
  int count = 60;
  int minStones = 2;
  int maxStones = 4;
  int radius = 2;
  uint64_t seed = 1;
};

// The openings the rule gives; fewer than count when the rule has no more distinct ones.
std::vector<Opening> makeOpenings(const OpeningRule& rule);

// The whole file: comment lines that explain the rule and how to make the file again, then
// one opening a line.
std::string openingsFileText(const OpeningRule& rule);

}  // namespace tarvin::match
