// Running totals of a match and the Elo difference they suggest.
#pragma once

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

// Totals from the first engine's side; the failure counts are per engine.
struct MatchTally {
  int wins = 0;
  int draws = 0;
  int losses = 0;
  int timeouts[2] = {0, 0};
  int illegalMoves[2] = {0, 0};
  int crashes[2] = {0, 0};
  int startFailures[2] = {0, 0};

  // Counts one game in which engine blackEngine (0 or 1) had black.
  void add(const GameResult& result, int blackEngine);
  int games() const { return wins + draws + losses; }
};

// The closing lines: results, score, Elo and the failure counts, for the two names.
std::string formatSummary(const MatchTally& tally, const std::string& name0, const std::string& name1);

}  // namespace tarvin::match
