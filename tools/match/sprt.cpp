#include "tools/match/sprt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarvin::match {

namespace {

// A pair's score is its share of the pair's two points: 0, 1/4, 1/2, 3/4 or 1.
constexpr double PairScore[5] = {0.0, 0.25, 0.5, 0.75, 1.0};

// Added to every count before the likelihoods are maximized: with no pair at the extremes of
// the scale no distribution on the observed outcomes could have a mean outside their range
// (an engine that wins every pair), and the ratio would have no value.
constexpr double PseudoCount = 1e-3;

double expectedScore(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

// The greatest log-likelihood of the counts n (relative to that of their own frequencies)
// among the distributions over the five pair scores whose mean is mu.
//
// Maximizing sum n_k log p_k under sum p_k = 1 and sum p_k (a_k - mu) = 0 with Lagrange
// multipliers gives p_k = f_k / (1 + lambda (a_k - mu)), f_k = n_k / N, where lambda solves
// g(lambda) = sum f_k (a_k - mu) / (1 + lambda (a_k - mu)) = 0. Every p_k must stay positive,
// so lambda lies between -1 / (1 - mu) and 1 / mu; g falls strictly from +inf to -inf there,
// so bisection finds the one root. The log-likelihood relative to the frequencies is then
// -sum n_k log(1 + lambda (a_k - mu)).
double constrainedLogLikelihood(const double (&n)[5], double mu) {
  double d[5];
  for (int k = 0; k < 5; ++k) d[k] = PairScore[k] - mu;
  double low = -1.0 / d[4];
  double high = -1.0 / d[0];
  for (int step = 0; step < 200; ++step) {
    const double mid = (low + high) / 2;
    if (mid <= low || mid >= high) break;
    double g = 0;
    for (int k = 0; k < 5; ++k) g += n[k] * d[k] / (1.0 + mid * d[k]);
    (g > 0 ? low : high) = mid;
  }
  const double lambda = (low + high) / 2;
  double logLikelihood = 0;
  for (int k = 0; k < 5; ++k) logLikelihood -= n[k] * std::log1p(lambda * d[k]);
  return logLikelihood;
}

bool readDouble(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

std::string signedFixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.*f", decimals, value + 0.0);
  return text;
}

std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value + 0.0);
  return text;
}

}  // namespace

bool parseSprtWords(const std::vector<std::string>& words, SprtSettings& settings, std::string& error) {
  SprtSettings s = settings;
  std::vector<std::string> items;
  for (const std::string& word : words) {
    size_t start = 0;
    while (start < word.size()) {
      const size_t blank = word.find_first_of(" \t", start);
      const size_t end = blank == std::string::npos ? word.size() : blank;
      if (end > start) items.push_back(word.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const std::string& item : items) {
    const size_t eq = item.find('=');
    const std::string key = item.substr(0, eq);
    double value = 0;
    double* target = key == "elo0"    ? &s.elo0
                     : key == "elo1"  ? &s.elo1
                     : key == "alpha" ? &s.alpha
                     : key == "beta"  ? &s.beta
                                      : nullptr;
    if (!target || eq == std::string::npos || !readDouble(item.substr(eq + 1), value)) {
      error = "bad SPRT setting '" + item + "' (elo0=, elo1=, alpha=, beta=)";
      return false;
    }
    *target = value;
  }
  if (!(s.elo0 < s.elo1) || s.elo0 < -1000 || s.elo1 > 1000) {
    error = "the SPRT needs elo0 < elo1, both within -1000 to 1000";
    return false;
  }
  if (!(s.alpha > 0 && s.beta > 0 && s.alpha + s.beta < 1)) {
    error = "the SPRT needs alpha > 0, beta > 0 and alpha + beta < 1";
    return false;
  }
  settings = s;
  return true;
}

double sprtLowerBound(const SprtSettings& s) { return std::log(s.beta / (1 - s.alpha)); }

double sprtUpperBound(const SprtSettings& s) { return std::log((1 - s.beta) / s.alpha); }

// The generalized ratio: the likelihood of the counts under the best distribution of pair
// scores whose mean is H1's expected score, over that under the best one for H0's. Pairs,
// not games, are the samples, so the draw rate and the opening's bias within a pair enter
// through the shape of the five counts instead of an assumed game model.
double sprtLlr(const PairCounts& pairs, const SprtSettings& s) {
  if (pairs.pairs() == 0) return 0;
  double n[5];
  for (int k = 0; k < 5; ++k) n[k] = static_cast<double>(pairs.counts[k]) + PseudoCount;
  return constrainedLogLikelihood(n, expectedScore(s.elo1)) - constrainedLogLikelihood(n, expectedScore(s.elo0));
}

SprtVerdict sprtVerdict(double llr, const SprtSettings& s) {
  if (llr >= sprtUpperBound(s)) return SprtVerdict::AcceptH1;
  if (llr <= sprtLowerBound(s)) return SprtVerdict::AcceptH0;
  return SprtVerdict::Continue;
}

std::string formatSprtSettings(const SprtSettings& s) {
  return "logistic Elo [" + shortNumber(s.elo0) + ", " + shortNumber(s.elo1) + "], alpha " + shortNumber(s.alpha) +
         ", beta " + shortNumber(s.beta);
}

std::string formatSprtState(const PairCounts& pairs, const SprtSettings& s) {
  const double llr = sprtLlr(pairs, s);
  std::string text = "LLR " + signedFixed(llr, 2) + ", bounds " + signedFixed(sprtLowerBound(s), 2) + " " +
                     signedFixed(sprtUpperBound(s), 2) + ", pairs " + formatPairCounts(pairs);
  switch (sprtVerdict(llr, s)) {
    case SprtVerdict::AcceptH1:
      text += ": H1 accepted";
      break;
    case SprtVerdict::AcceptH0:
      text += ": H0 accepted";
      break;
    case SprtVerdict::Continue:
      break;
  }
  return text;
}

}  // namespace tarvin::match
