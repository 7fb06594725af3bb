#include "tools/match/match_stats.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace tarvin::match {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Logistic Elo model: the rating difference at which the expected score is s.
double eloOfScore(double s) {
  if (s <= 0) return -Infinity;
  if (s >= 1) return Infinity;
  return -400.0 * std::log10(1.0 / s - 1.0);
}

std::string signedNumber(double value) {
  if (std::isinf(value)) return value > 0 ? "+inf" : "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%+.1f", value + 0.0);  // + 0.0 turns -0 into 0
  return text;
}

}  // namespace

EloEstimate eloDifference(int wins, int draws, int losses) {
  const double n = wins + draws + losses;
  if (n == 0) return {};
  const double s = (wins + 0.5 * draws) / n;
  // Spread of the single-game score around its mean, then the standard error of the mean.
  const double variance = (wins * (1 - s) * (1 - s) + draws * (0.5 - s) * (0.5 - s) + losses * s * s) / n;
  const double margin = 1.959963984540054 * std::sqrt(variance / n);
  EloEstimate e;
  e.elo = eloOfScore(s);
  e.error = std::isinf(e.elo) ? Infinity : (eloOfScore(s + margin) - eloOfScore(s - margin)) / 2;
  return e;
}

void MatchTally::add(const GameResult& result, int blackEngine) {
  if (result.winner < 0) {
    ++draws;
  } else if ((result.winner == 0) == (blackEngine == 0)) {
    ++wins;
  } else {
    ++losses;
  }
  if (result.winner < 0) return;
  const int loserSide = 1 - result.winner;  // 0 black, 1 white
  const int loser = loserSide == 0 ? blackEngine : 1 - blackEngine;
  switch (result.reason) {
    case EndReason::Timeout: ++timeouts[loser]; break;
    case EndReason::Illegal: ++illegalMoves[loser]; break;
    case EndReason::Crash: ++crashes[loser]; break;
    case EndReason::StartFailed: ++startFailures[loser]; break;
    case EndReason::Five:
    case EndReason::FullBoard: break;
  }
}

std::string formatSummary(const MatchTally& tally, const std::string& name0, const std::string& name1) {
  const int n = tally.games();
  const double points = tally.wins + 0.5 * tally.draws;
  const EloEstimate elo = eloDifference(tally.wins, tally.draws, tally.losses);
  char text[512];
  std::snprintf(text, sizeof text,
                "%s vs %s: %d games, %d wins, %d draws, %d losses, score %.1f/%d (%.1f%%)\n",
                name0.c_str(), name1.c_str(), n, tally.wins, tally.draws, tally.losses, points, n,
                n ? 100.0 * points / n : 0.0);
  std::string summary = text;
  const std::string error = std::isinf(elo.error) ? "inf" : signedNumber(elo.error).substr(1);
  summary += "Elo difference " + name0 + " - " + name1 + ": " + signedNumber(elo.elo) + " +/- " + error +
             " (95%)\n";
  auto counts = [&](const char* what, const int (&c)[2]) {
    return std::string(what) + ": " + name0 + " " + std::to_string(c[0]) + ", " + name1 + " " +
           std::to_string(c[1]);
  };
  summary += counts("Timeouts", tally.timeouts) + "; " + counts("illegal moves", tally.illegalMoves) +
             "; " + counts("crashes", tally.crashes) + "; " + counts("start failures", tally.startFailures) +
             "\n";
  return summary;
}

}  // namespace tarvin::match
