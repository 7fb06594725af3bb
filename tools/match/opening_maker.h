// Makes openings files by a simple, repeatable rule: the first stone on the centre point, the
// others on random free points at most `radius` away from it (in both directions), colours
// alternating from black, and no opening that is a rotation or reflection of an earlier one.
// Also the generator's command line, which names the rule and, for balanced files, how an
// engine judges the openings the rule draws.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <tuple>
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

// How the balanced mode judges a drawn opening: the engine searches it on a width x height
// board to a fixed depth (or node count) and the opening is kept when the engine's score for
// the side to move lies within +-limit. An empty engine means no balancing.
struct BalanceRule {
  std::string engine;      // the engine's command line, as given
  int width = 15;
  int height = 15;
  int depth = 12;
  long long nodes = 0;     // 0: no node limit
  int limit = 60;          // in the engine's score units (its "ev" figure)
  // The score the kept openings lie around. Between equal engines the side to move does better
  // than a score of 0 suggests, so an even game may need a centre above 0.
  int centre = 0;
  int timeoutMs = 600000;  // longest wait for one search before the engine counts as stuck

  bool on() const { return !engine.empty(); }
};

// Draws candidate openings by the rule, one at a time, each shape at most once, in an order
// fixed by the seed.
class OpeningDraw {
 public:
  explicit OpeningDraw(const OpeningRule& rule);

  // The next opening unlike every earlier one; false once 100 x count draws have been made.
  bool next(Opening& opening);

 private:
  using Shape = std::vector<std::tuple<int, int, int>>;  // (colour, x, y), sorted

  int below(int n);

  OpeningRule rule_;
  std::mt19937_64 random_;
  int attempts_ = 0;
  std::set<Shape> seen_;
};

// The first count openings the draw gives; fewer when the rule has no more distinct ones.
std::vector<Opening> makeOpenings(const OpeningRule& rule);

// The comment lines that say what the rule draws (without the "Made by" line).
std::string ruleComment(const OpeningRule& rule);

// The generator's command line that makes the file again ("tarvin-make-openings --count ...").
std::string makeOpeningsCommand(const OpeningRule& rule, const BalanceRule& balance);

// The whole file of the plain rule: comment lines that explain the rule and how to make the
// file again, then one opening a line.
std::string openingsFileText(const OpeningRule& rule);

// Reads the generator's words after its program name. On a bad value returns false and tells why.
bool parseMakeOpeningsOptions(const std::vector<std::string>& args, OpeningRule& rule, BalanceRule& balance,
                              std::string& error);

// The generator's usage text.
std::string makeOpeningsUsage();

}  // namespace tarvin::match
