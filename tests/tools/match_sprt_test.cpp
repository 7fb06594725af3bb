// Pair statistics and the sequential test: the Elo bar from pairs, the log-likelihood ratio
// against values worked out another way, the settings, shards and the results file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "tools/match/match_options.h"
#include "tools/match/results_file.h"
#include "tools/match/shard.h"
#include "tools/match/sprt.h"

namespace tarvin::match {
namespace {

namespace fs = std::filesystem;

PairCounts pairCounts(std::initializer_list<long long> counts) {
  PairCounts p;
  int k = 0;
  for (long long c : counts) p.counts[k++] = c;
  return p;
}

double expectedScore(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

// The games of a pair share an opening: when both go the same way the pair, not the game, is
// the sample, and the bar is wider than the games alone suggest; when every pair splits 1-1
// there is no doubt left about the score.
TEST(PairStats, EloBarComesFromThePairs) {
  struct Case {
    PairCounts pairs;
    double elo, error;  // worked out by hand from the pair scores k/4
  };
  const Case cases[] = {
      {pairCounts({5, 0, 0, 0, 5}), 0.0, 251.78},  // mean 1/2, variance 1/4, 10 pairs
      {pairCounts({0, 0, 10, 0, 0}), 0.0, 0.0},
      {pairCounts({1, 2, 5, 3, 1}), 14.48, 105.28},  // mean 6.25/12, variance 0.0672743
      {pairCounts({0, 0, 0, 0, 0}), 0.0, 0.0},
  };
  for (const auto& c : cases) {
    const EloEstimate e = pairEloDifference(c.pairs);
    EXPECT_NEAR(e.elo, c.elo, 0.01) << formatPairCounts(c.pairs);
    EXPECT_NEAR(e.error, c.error, 0.01) << formatPairCounts(c.pairs);
  }
  // The same 20 games counted one by one: 10 wins, 10 losses.
  EXPECT_NEAR(eloDifference(10, 0, 10).error, 163.32, 0.01);
  EXPECT_TRUE(std::isinf(pairEloDifference(pairCounts({0, 0, 0, 0, 4})).elo));
}

// The ratio against two independent ways to the same number:
//  - with pairs of only two scores a < b, a distribution with mean mu on them is fixed
//    (weight (mu - a) / (b - a) on b), so the ratio is a binomial one in closed form;
//  - with many pairs, the ratio is close to its normal approximation
//    N (mu1 - mu0) (2 m - mu0 - mu1) / (2 v), m and v the mean and variance of the pair scores.
// Swapping the engines mirrors the counts and the hypotheses and must turn the sign.
TEST(Sprt, LogLikelihoodRatioMatchesIndependentFormulas) {
  struct Case {
    PairCounts pairs;
    double elo0, elo1;
    bool closedForm;  // else: normal approximation
  };
  const Case cases[] = {
      {pairCounts({3, 0, 0, 0, 5}), 0, 5, true},
      {pairCounts({0, 0, 0, 0, 10}), 0, 5, true},  // always wins: 10 log(mu1 / mu0)
      {pairCounts({0, 6, 0, 4, 0}), -10, 10, true},
      {pairCounts({0, 9, 0, 0, 2}), -20, 30, true},
      {pairCounts({100, 900, 2000, 1000, 120}), 0, 5, false},
      {pairCounts({300, 1500, 3000, 1700, 350}), 0, 5, false},
      {pairCounts({50, 400, 1000, 420, 60}), 0, 10, false},
      {pairCounts({900, 2400, 3500, 2300, 850}), -3, 3, false},
  };
  for (const auto& c : cases) {
    SprtSettings s;
    s.elo0 = c.elo0;
    s.elo1 = c.elo1;
    const std::string name =
        formatPairCounts(c.pairs) + " [" + std::to_string(c.elo0) + ", " + std::to_string(c.elo1) + "]";
    const double mu0 = expectedScore(c.elo0), mu1 = expectedScore(c.elo1);
    const double llr = sprtLlr(c.pairs, s);
    if (c.closedForm) {
      int low = 0, high = 4;
      while (c.pairs.counts[low] == 0) ++low;
      while (c.pairs.counts[high] == 0) --high;
      if (low == high) low = 0;  // one score seen: the rest of the mass best sits at the far end
      const double a = low / 4.0, b = high / 4.0;
      const double p0 = (mu0 - a) / (b - a), p1 = (mu1 - a) / (b - a);
      const double expected =
          static_cast<double>(c.pairs.counts[high]) * std::log(p1 / p0) +
          static_cast<double>(c.pairs.counts[low]) * std::log((1 - p1) / (1 - p0));
      EXPECT_NEAR(llr, expected, 1e-3) << name;
    } else {
      double n = 0, m = 0, v = 0;
      for (int k = 0; k < 5; ++k) {
        n += static_cast<double>(c.pairs.counts[k]);
        m += static_cast<double>(c.pairs.counts[k]) * k / 4.0;
      }
      m /= n;
      for (int k = 0; k < 5; ++k) v += static_cast<double>(c.pairs.counts[k]) * (k / 4.0 - m) * (k / 4.0 - m);
      v /= n;
      const double expected = n * (mu1 - mu0) * (2 * m - mu0 - mu1) / (2 * v);
      EXPECT_NEAR(llr, expected, 0.015 * std::abs(expected) + 0.01) << name;
    }
    PairCounts mirrored;
    for (int k = 0; k < 5; ++k) mirrored.counts[k] = c.pairs.counts[4 - k];
    SprtSettings swapped = s;
    swapped.elo0 = -c.elo1;
    swapped.elo1 = -c.elo0;
    EXPECT_NEAR(sprtLlr(mirrored, swapped), -llr, 1e-9) << name;
  }
  EXPECT_EQ(sprtLlr(PairCounts{}, SprtSettings{}), 0.0);
}

TEST(Sprt, BoundsVerdictAndSettings) {
  SprtSettings s;
  std::string error;
  ASSERT_TRUE(parseSprtWords({"elo0=-1.5", "elo1=4 alpha=0.1", "beta=0.2"}, s, error)) << error;
  EXPECT_EQ(s.elo0, -1.5);
  EXPECT_EQ(s.elo1, 4);
  EXPECT_NEAR(sprtLowerBound(s), std::log(0.2 / 0.9), 1e-12);
  EXPECT_NEAR(sprtUpperBound(s), std::log(0.8 / 0.1), 1e-12);
  EXPECT_EQ(sprtVerdict(2.08, s), SprtVerdict::AcceptH1);
  EXPECT_EQ(sprtVerdict(2.07, s), SprtVerdict::Continue);
  EXPECT_EQ(sprtVerdict(-1.51, s), SprtVerdict::AcceptH0);
  EXPECT_EQ(formatSprtSettings(s), "logistic Elo [-1.5, 4], alpha 0.1, beta 0.2");
  EXPECT_EQ(formatSprtState(pairCounts({0, 0, 0, 0, 0}), SprtSettings{}),
            "LLR +0.00, bounds -2.94 +2.94, pairs 0 0 0 0 0");
  for (const char* bad : {"elo0=5 elo1=5", "elo2=1", "alpha=0", "alpha=0.5 beta=0.5", "elo1=x", "elo1", "beta=nan"}) {
    SprtSettings rejected;
    EXPECT_FALSE(parseSprtWords({bad}, rejected, error)) << bad;
  }
}

TEST(MatchOptions, ReadsTheTestAndTheShard) {
  MatchOptions o;
  std::string error;
  ASSERT_TRUE(parseMatchOptions({"--engine1", "a", "--engine2", "b", "--sprt", "elo0=0", "elo1=10", "alpha=0.01",
                                 "--shard", "2/5", "--seed", "9"},
                                o, error))
      << error;
  ASSERT_TRUE(o.sprt.has_value());
  EXPECT_EQ(o.sprt->elo1, 10);
  EXPECT_EQ(o.sprt->alpha, 0.01);
  EXPECT_EQ(o.sprt->beta, 0.05);
  EXPECT_EQ(o.games, MaxGames);  // the test decides when to stop
  EXPECT_EQ(o.shard.index, 2);
  EXPECT_EQ(o.shard.count, 5);
  EXPECT_EQ(o.seed, 9u);

  ASSERT_TRUE(parseMatchOptions({"--engine1=a", "--engine2=b", "--games", "40", "--sprt"}, o, error)) << error;
  EXPECT_EQ(o.sprt->elo1, 5);
  EXPECT_EQ(o.games, 40);

  for (const char* shard : {"0/3", "4/3", "1", "1/0", "a/b", "2/3x"}) {
    MatchOptions rejected;
    EXPECT_FALSE(parseMatchOptions({"--engine1", "a", "--engine2", "b", "--shard", shard}, rejected, error)) << shard;
  }
  MatchOptions rejected;
  EXPECT_FALSE(parseMatchOptions({"--engine1", "a", "--engine2", "b", "--sprt", "elo0=3", "elo1=1"}, rejected, error));
}

// Every game in exactly one shard, both games of a pair in the same one, in pair order.
TEST(Shard, SharesCoverEveryGameOnceAndKeepPairsTogether) {
  for (int games : {1, 2, 13, 40}) {
    for (int count : {1, 3, 7}) {
      std::multiset<int> all;
      for (int index = 1; index <= count; ++index) {
        const std::vector<int> list = shardGames(games, {index, count});
        for (size_t i = 0; i < list.size(); ++i) {
          all.insert(list[i]);
          EXPECT_EQ(list[i] / 2 % count, index - 1);
          if (i > 0) {
            EXPECT_LT(list[i - 1], list[i]);
          }
          if (list[i] % 2 == 1) {
            EXPECT_EQ(list[i - 1], list[i] - 1);
          }
        }
      }
      std::multiset<int> expected;
      for (int g = 0; g < games; ++g) expected.insert(g);
      EXPECT_EQ(all, expected) << games << " games, " << count << " shards";
    }
  }
}

TEST(ResultsFile, ReadsWhatItWroteAndSkipsALineCutShort) {
  const tarvin::testing::ScratchFolder scratch;
  const fs::path& dir = scratch.path();
  ResultsHeader header;
  header.names[0] = "new engine";
  header.names[1] = "old";
  header.width = 20;
  header.height = 15;
  header.time = {500, 60000, 100, 100};
  header.seed = 12345678901234ULL;
  header.games = 30;
  header.shard = {2, 3};
  header.sprt = SprtSettings{-1.5, 3.25, 0.01, 0.1};
  const GameOutcome games[] = {
      {2, 7, 0, 0, EndReason::Five}, {3, 7, 1, -1, EndReason::FullBoard}, {9, 0, 1, 1, EndReason::StartFailed}};
  std::string text = resultsHeaderText(header);
  for (const auto& g : games) text += resultLineText(g);
  std::ofstream(dir / "results.txt") << text << "game 10 opening 0 bl";

  ResultsHeader read;
  std::vector<GameOutcome> outcomes;
  std::string error;
  ASSERT_TRUE(readResults((dir / "results.txt").string(), read, outcomes, error)) << error;
  EXPECT_EQ(resultsHeaderText(read), resultsHeaderText(header));
  ASSERT_EQ(outcomes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(resultLineText(outcomes[i]), resultLineText(games[i]));
  EXPECT_EQ(outcomes[2].reason, EndReason::StartFailed);

  std::ofstream(dir / "results.txt") << text << "game 11 opening 0 black 3 result 1-0 five\n";
  EXPECT_FALSE(readResults((dir / "results.txt").string(), read, outcomes, error));
  EXPECT_NE(error.find(":13: bad line"), std::string::npos) << error;
  std::ofstream(dir / "results.txt") << "# nothing else\n";
  EXPECT_FALSE(readResults((dir / "results.txt").string(), read, outcomes, error));
}

}  // namespace
}  // namespace tarvin::match
