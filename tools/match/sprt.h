// The sequential probability ratio test over game pairs: its settings, the log-likelihood
// ratio of the pair results and the verdict.
//
// The hypotheses are logistic Elo differences of the first engine over the second (H0: elo0,
// H1: elo1); a difference d means an expected score of 1 / (1 + 10^(-d / 400)) per game, and so
// the same expected share of a pair's two points.
#pragma once

#include <string>
#include <vector>

#include "tools/match/match_stats.h"

namespace tarvin::match {

struct SprtSettings {
  double elo0 = 0;
  double elo1 = 5;
  double alpha = 0.05;  // chance of accepting H1 when H0 holds
  double beta = 0.05;   // chance of accepting H0 when H1 holds
};

enum class SprtVerdict { Continue, AcceptH0, AcceptH1 };

// Reads "elo0=0", "elo1=5", "alpha=0.05", "beta=0.05" words (any of them, any order; a word
// may hold several separated by blanks). On a bad word returns false and tells why.
bool parseSprtWords(const std::vector<std::string>& words, SprtSettings& settings, std::string& error);

// The log of beta / (1 - alpha): at or below it the test accepts H0.
double sprtLowerBound(const SprtSettings& settings);

// The log of (1 - beta) / alpha: at or above it the test accepts H1.
double sprtUpperBound(const SprtSettings& settings);

// The generalized log-likelihood ratio of H1 against H0 for these pair counts (0 for none).
double sprtLlr(const PairCounts& pairs, const SprtSettings& settings);

SprtVerdict sprtVerdict(double llr, const SprtSettings& settings);

// "logistic Elo [0, 5], alpha 0.05, beta 0.05"
std::string formatSprtSettings(const SprtSettings& settings);

// One line of the test's state: "LLR +0.53, bounds -2.94 +2.94, pairs 1 2 5 3 1", and the
// verdict when there is one.
std::string formatSprtState(const PairCounts& pairs, const SprtSettings& settings);

}  // namespace tarvin::match
