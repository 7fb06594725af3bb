// Running totals of a match and the Elo difference they suggest.
#pragma once

#include <map>
#include <string>

#include "tools/match/game.h"

namespace tarvin::match {

// Elo difference of the first engine over the second with the half-width of its 95% interval.
// Either value is infinite when the score (or a bound of its interval) is 0% or 100%.
struct EloEstimate {
  double elo = 0;
  double error = 0;
};

EloEstimate eloDifference(int wins, int draws, int losses);

// The results of game pairs (one opening, each engine black once) from the first engine's
// side: counts[k] pairs in which it took k half points of the pair's two points, that is 0,
// 0.5, 1, 1.5 or 2 points.
struct PairCounts {
  long long counts[5] = {0, 0, 0, 0, 0};

  long long pairs() const { return counts[0] + counts[1] + counts[2] + counts[3] + counts[4]; }
};

// The Elo difference from the pairs' mean score, its error bar from the spread of the pair
// scores: the two games of a pair share an opening, so they are not independent games.
EloEstimate pairEloDifference(const PairCounts& pairs);

// "1 2 5 3 1"
std::string formatPairCounts(const PairCounts& pairs);

// Totals from the first engine's side; the failure counts are per engine.
struct MatchTally {
  int wins = 0;
  int draws = 0;
  int losses = 0;
  int timeouts[2] = {0, 0};
  int illegalMoves[2] = {0, 0};
  int crashes[2] = {0, 0};
  int startFailures[2] = {0, 0};
  PairCounts pairs;
  std::map<long long, int> unpaired;  // pair key -> half points of the one game played so far

  // Counts one game in which engine blackEngine (0 or 1) had black. pair names the game's
  // pair; the second game with the same key completes it. Returns true when it did.
  bool add(const GameResult& result, int blackEngine, long long pair);
  int games() const { return wins + draws + losses; }
};

struct SprtSettings;

// The closing lines: results, pair counts, score, Elo and the failure counts, for the two
// names, and the state of the test when sprt is given.
std::string formatSummary(const MatchTally& tally, const std::string& name0, const std::string& name1,
                          const SprtSettings* sprt = nullptr);

}  // namespace tarvin::match
