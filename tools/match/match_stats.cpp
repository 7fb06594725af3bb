#include "tools/match/match_stats.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "tools/match/sprt.h"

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

// The Elo difference of a mean score and the 95% error bar of that mean, from the variance of
// the n independent scores it averages.
EloEstimate eloOfMeanScore(double mean, double variance, double n) {
  const double margin = 1.959963984540054 * std::sqrt(variance / n);
  EloEstimate e;
  e.elo = eloOfScore(mean);
  e.error = std::isinf(e.elo) ? Infinity : (eloOfScore(mean + margin) - eloOfScore(mean - margin)) / 2;
  return e;
}

}  // namespace

EloEstimate eloDifference(int wins, int draws, int losses) {
  const double n = wins + draws + losses;
  if (n == 0) return {};
  const double s = (wins + 0.5 * draws) / n;
  // Spread of the single-game score around its mean.
  const double variance = (wins * (1 - s) * (1 - s) + draws * (0.5 - s) * (0.5 - s) + losses * s * s) / n;
  return eloOfMeanScore(s, variance, n);
}

EloEstimate pairEloDifference(const PairCounts& pairs) {
  const double n = static_cast<double>(pairs.pairs());
  if (n == 0) return {};
  // A pair's score is its share of the pair's two points: k / 4 for k half points.
  double mean = 0;
  for (int k = 0; k < 5; ++k) mean += static_cast<double>(pairs.counts[k]) * k / 4;
  mean /= n;
  double variance = 0;
  for (int k = 0; k < 5; ++k) variance += static_cast<double>(pairs.counts[k]) * (k / 4.0 - mean) * (k / 4.0 - mean);
  return eloOfMeanScore(mean, variance / n, n);
}

std::string formatPairCounts(const PairCounts& pairs) {
  std::string text;
  for (long long c : pairs.counts) {
    if (!text.empty()) text += ' ';
    text += std::to_string(c);
  }
  return text;
}

bool MatchTally::add(const GameResult& result, int blackEngine, long long pair) {
  int halfPoints = 1;  // of the first engine
  if (result.winner < 0) {
    ++draws;
  } else if ((result.winner == 0) == (blackEngine == 0)) {
    ++wins;
    halfPoints = 2;
  } else {
    ++losses;
    halfPoints = 0;
  }
  bool completed = false;
  if (const auto other = unpaired.find(pair); other != unpaired.end()) {
    ++pairs.counts[halfPoints + other->second];
    unpaired.erase(other);
    completed = true;
  } else {
    unpaired.emplace(pair, halfPoints);
  }
  if (result.winner < 0) return completed;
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
  return completed;
}

std::string formatSummary(const MatchTally& tally, const std::string& name0, const std::string& name1,
                          const SprtSettings* sprt) {
  const int n = tally.games();
  const double points = tally.wins + 0.5 * tally.draws;
  char text[512];
  std::snprintf(text, sizeof text,
                "%s vs %s: %d games, %d wins, %d draws, %d losses, score %.1f/%d (%.1f%%)\n",
                name0.c_str(), name1.c_str(), n, tally.wins, tally.draws, tally.losses, points, n,
                n ? 100.0 * points / n : 0.0);
  std::string summary = text;
  const long long pairs = tally.pairs.pairs();
  summary += "Pairs by " + name0 + "'s points 0, 0.5, 1, 1.5, 2: " + formatPairCounts(tally.pairs) + " (" +
             std::to_string(pairs) + " pairs";
  if (!tally.unpaired.empty()) summary += "; " + std::to_string(tally.unpaired.size()) + " game(s) without their pair";
  summary += ")\n";
  // Both games of a pair start from one opening, so the pairs, not the games, are the
  // independent samples; without a complete pair the games are all there is.
  const EloEstimate elo = pairs ? pairEloDifference(tally.pairs) : eloDifference(tally.wins, tally.draws, tally.losses);
  const std::string error = std::isinf(elo.error) ? "inf" : signedNumber(elo.error).substr(1);
  summary += "Elo difference " + name0 + " - " + name1 + ": " + signedNumber(elo.elo) + " +/- " + error + " (95%, " +
             (pairs ? "from " + std::to_string(pairs) + " pairs" : std::string("from single games")) + ")\n";
  if (sprt) summary += "SPRT " + formatSprtSettings(*sprt) + ": " + formatSprtState(tally.pairs, *sprt) + "\n";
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
