/*
 * Draws random openings that differ in shape, writes them as a commented text file, and reads and
 * rebuilds the command line that makes them. OpeningDraw keeps the random generator, the count of
 * draws and the shapes seen, so successive next calls continue one sequence; makeOpenings collects
 * from it until it has enough or the draws run out. openingsFileText joins the rule's comment, the
 * command and the formatted openings. A seed gives the same file only while the number and order
 * of random draws stay as they are. parseMakeOpeningsOptions and makeOpeningsCommand share option
 * names and need changing together.
 */
#include "tools/match/opening_maker.h"

#include <algorithm>
#include <string_view>

#include "tools/match/caro_board.h"
#include "tools/match/match_options.h"
#include "tools/match/option_values.h"

namespace tarvin::match {

namespace {

// A command-line word as a shell reads it back: quoted when it holds blanks or quotes.
std::string shellWord(const std::string& word) {
  // Double quotes are used only when the word holds a single quote. An empty word is quoted too,
  // since it would otherwise vanish from the command.
  if (!word.empty() && word.find_first_of(" \t'\"") == std::string::npos) return word;
  const char quote = word.find('\'') == std::string::npos ? '\'' : '"';
  return quote + word + quote;
}

}  // namespace

OpeningDraw::OpeningDraw(const OpeningRule& rule) : rule_(rule), random_(rule.seed) {}

// mt19937_64 and plain remainders give the same numbers everywhere, unlike the standard
// distributions, so the files can be made again byte for byte.
int OpeningDraw::below(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }

bool OpeningDraw::next(Opening& opening) {
  const int side = 2 * rule_.radius + 1;
  // attempts_ is kept between calls, so the limit covers the object's whole life: with count 60 it
  // is 6000 draws, repeats included. It ends the search when the rule has too few shapes.
  while (attempts_ < 100 * rule_.count) {
    ++attempts_;
    // For 2 to 4 stones below(3) adds 0, 1 or 2. The cap at the points of the square, 9 for radius
    // 1, is needed because the loop below would never end looking for a free point on a full
    // square.
    const int stones = std::min(rule_.minStones + below(rule_.maxStones - rule_.minStones + 1), side * side);
    Opening drawn;
    drawn.offsets.push_back({0, 0});
    while (static_cast<int>(drawn.offsets.size()) < stones) {
      // Braced initialisers are evaluated left to right, so x is drawn before y with every
      // compiler; function arguments would not promise that order.
      const Point p{below(side) - rule_.radius, below(side) - rule_.radius};
      // A taken point is drawn again, which uses up more random numbers but no further attempt.
      if (std::find(drawn.offsets.begin(), drawn.offsets.end(), p) == drawn.offsets.end()) {
        drawn.offsets.push_back(p);
      }
    }
    // The smallest of the eight rotations and reflections: equal shapes play the same game.
    Shape best;
    // The three bits of t mirror x, mirror y and swap the axes. For t = 5 the offset 1,2 becomes
    // -1,2 and then 2,-1.
    for (int t = 0; t < 8; ++t) {
      Shape shape;
      for (size_t i = 0; i < drawn.offsets.size(); ++i) {
        int x = drawn.offsets[i].x, y = drawn.offsets[i].y;
        if (t & 1) x = -x;
        if (t & 2) y = -y;
        if (t & 4) std::swap(x, y);
        shape.emplace_back(static_cast<int>(i % 2), x, y);
      }
      // Sorting drops the order of play within a colour, so the same stones placed in another
      // order count as the same shape.
      std::sort(shape.begin(), shape.end());
      if (t == 0 || shape < best) best = shape;
    }
    // Only the key is normalised: the opening goes out as drawn, with the centre stone first. A
    // shape already in seen_ leads to another draw.
    if (seen_.insert(best).second) {
      opening = std::move(drawn);
      return true;
    }
  }
  return false;
}

// Two stones with radius 1 have only two shapes, side by side or diagonal, so a count of 60 then
// returns at most 2 openings.
std::vector<Opening> makeOpenings(const OpeningRule& rule) {
  OpeningDraw draw(rule);
  std::vector<Opening> openings;
  Opening opening;
  while (static_cast<int>(openings.size()) < rule.count && draw.next(opening)) openings.push_back(opening);
  return openings;
}

std::string ruleComment(const OpeningRule& rule) {
  const std::string square = std::to_string(2 * rule.radius + 1) + "x" + std::to_string(2 * rule.radius + 1);
  const std::string stones = rule.minStones == rule.maxStones
                                 ? std::to_string(rule.minStones)
                                 : std::to_string(rule.minStones) + " to " + std::to_string(rule.maxStones);
  std::string text;
  text += "# Openings for tarvin-match: one a line, stones as x,y offsets from the centre, black first.\n";
  text += "# Rule: " + stones + " stones, the first on the centre, the others on random free points inside the\n";
  // The sentence stays open here: openingsFileText goes on with "earlier one.", and another caller
  // has to finish it as well.
  text += "# " + square + " square around it; colours alternate; no opening is a rotation or reflection of an\n";
  return text;
}

std::string makeOpeningsCommand(const OpeningRule& rule, const BalanceRule& balance) {
  // The stones are written as a range even when both ends are equal, because the parser demands
  // the dash.
  std::string command = "tarvin-make-openings --count " + std::to_string(rule.count) + " --stones " +
                        std::to_string(rule.minStones) + "-" + std::to_string(rule.maxStones) + " --radius " +
                        std::to_string(rule.radius) + " --seed " + std::to_string(rule.seed);
  if (!balance.on()) return command;
  command += " --engine " + shellWord(balance.engine) + " --size " + std::to_string(balance.width);
  if (balance.height != balance.width) command += "x" + std::to_string(balance.height);
  command += " --depth " + std::to_string(balance.depth);
  // Left out at 0, the value for no limit, because the parser refuses --nodes 0.
  if (balance.nodes > 0) command += " --nodes " + std::to_string(balance.nodes);
  if (balance.centre != 0) command += " --centre " + std::to_string(balance.centre);
  command += " --limit " + std::to_string(balance.limit);
  return command;
}

std::string openingsFileText(const OpeningRule& rule) {
  std::string text = ruleComment(rule);
  text += "# earlier one. So few stones make no threat yet, and each opening is played twice with the\n";
  text += "# colours swapped, which evens out what its shape gives either side.\n";
  // A default BalanceRule has no engine and is off, so the command stops after --seed.
  text += "# Made by: " + makeOpeningsCommand(rule, BalanceRule{}) + "\n";
  for (const Opening& opening : makeOpenings(rule)) text += formatOpening(opening) + "\n";
  return text;
}

// Words are taken two at a time as key and value. Fields not named keep what the caller put there,
// and a failure can leave rule and balance partly changed.
bool parseMakeOpeningsOptions(const std::vector<std::string>& args, OpeningRule& rule, BalanceRule& balance,
                              std::string& error) {
  bool balanceGiven = false;
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& key = args[i];
    if (i + 1 >= args.size()) {
      error = key + " needs a value";
      return false;
    }
    const std::string_view value = args[i + 1];
    bool good = true;
    if (key == "--count") {
      good = readNumber(value, 1, 100000, rule.count);
    } else if (key == "--stones") {
      const size_t dash = value.find('-');
      // "3" has no dash and is refused, so a single size is given as "3-3"; "4-2" fails the last
      // test.
      good = dash != std::string_view::npos && readNumber(value.substr(0, dash), 1, 400, rule.minStones) &&
             readNumber(value.substr(dash + 1), 1, 400, rule.maxStones) && rule.minStones <= rule.maxStones;
    } else if (key == "--radius") {
      good = readNumber(value, 1, 4, rule.radius);
    } else if (key == "--seed") {
      int seed = 0;
      good = readNumber(value, 0, 2147483647, seed);
      rule.seed = static_cast<uint64_t>(seed);
    } else if (key == "--engine") {
      balance.engine = std::string(value);
      // The command is kept as given; splitting it here only checks that it holds at least one
      // word.
      good = !splitCommand(value).empty();
    } else if (key == "--size") {
      good = readSize(value, balance.width, balance.height);
      balanceGiven = true;
    } else if (key == "--depth") {
      good = readNumber(value, 1, 99, balance.depth);
      balanceGiven = true;
    } else if (key == "--nodes") {
      good = readNumber(value, 1LL, 1000000000000LL, balance.nodes);
      balanceGiven = true;
    } else if (key == "--centre") {
      good = readNumber(value, -31000, 31000, balance.centre);
      balanceGiven = true;
    } else if (key == "--limit") {
      good = readNumber(value, 0, 31000, balance.limit);
      balanceGiven = true;
    } else if (key == "--timeout") {
      good = readNumber(value, 1, 1000000000, balance.timeoutMs);
      balanceGiven = true;
    } else {
      error = "unknown option " + key;
      return false;
    }
    if (!good) {
      error = "bad value for " + key + ": '" + std::string(value) + "'";
      return false;
    }
  }
  // Checked after the loop, so that --engine may stand anywhere among the options.
  if (balanceGiven && !balance.on()) {
    error = "--size, --depth, --nodes, --centre, --limit and --timeout judge openings with an engine: give --engine too";
    return false;
  }
  return true;
}

// The defaults and the radius range are typed text: change them together with the initial values
// in OpeningRule and BalanceRule and the limits in parseMakeOpeningsOptions.
std::string makeOpeningsUsage() {
  return "usage: tarvin-make-openings [options]    (writes an openings file to standard output)\n"
         "Rule\n"
         "  --count N          openings in the file (default 60)\n"
         "  --stones MIN-MAX   stones in an opening (default 2-4)\n"
         "  --radius R         greatest distance of a stone from the centre, 1 to 4 (default 2)\n"
         "  --seed S           seed of the random draw (default 1)\n"
         "Balanced mode: each drawn opening is searched by an engine, a fresh process each time, and\n"
         "kept only when the engine's score for the side to move is near the centre\n"
         "  --engine CMD       the engine's command line (quotes group words); turns the mode on\n"
         "  --size N | WxH     board the engine searches on (default 15)\n"
         "  --depth D          search depth (default 12)\n"
         "  --nodes N          also stop each search after N nodes (default: no node limit)\n"
         "  --centre C         the score kept openings lie around (default 0)\n"
         "  --limit L          keep openings whose score lies within +-L of the centre (default 60)\n"
         "  --timeout MS       longest wait for one search before giving up (default 600000)\n";
}

}  // namespace tarvin::match
