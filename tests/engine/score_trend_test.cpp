// Tests of the score trend's message.
#include "engine/score_trend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvin {
namespace {

TEST(ScoreTrend, SpeaksWhenTheScoreFalls) {
  // Each sequence of search scores, and what each search says: emoticon and the score the fall
  // came from, or nothing.
  const struct {
    std::vector<int> scores;
    std::vector<std::string> said;
  } cases[] = {
      {{120, -60}, {"", ":-[ 120"}},
      {{31990, 31995, 50}, {"", "", ":-{ 31995"}},
      {{31990, -31990}, {"", ":-O 31990"}},
      {{31990, 31990, 31990}, {"", "", ""}},
      {{31600, 50, -40}, {"", "", ":-/ 31600"}},  // 31600 is not above the win line
      {{400, 90, -10, -20}, {"", "", ":-/ 400", ""}},
      {{160, -140}, {"", ":-[ 160"}},
      {{160, 0, -140}, {"", "", ""}},  // fall of 300 only, and not from above 100 just before
  };
  for (const auto& c : cases) {
    ScoreTrend trend;
    for (size_t i = 0; i < c.scores.size(); ++i) {
      const auto said = updateScoreTrend(trend, c.scores[i]);
      const std::string text =
          said ? std::string(said->emoticon) + std::to_string(said->from) : std::string();
      EXPECT_EQ(text, c.said[i]) << "search " << i << " of a sequence starting " << c.scores[0];
    }
  }
}

TEST(ScoreTrend, ALostWinIsForgottenAfterItsMessageAndOnReset) {
  ScoreTrend trend;
  updateScoreTrend(trend, 31990);
  EXPECT_TRUE(trend.scoreAlarm);
  updateScoreTrend(trend, 0);
  EXPECT_FALSE(trend.scoreAlarm);
  EXPECT_EQ(trend.bestScoreSeen, -ScoreInfinite);
  EXPECT_EQ(trend.lastScore, 0);

  updateScoreTrend(trend, 31990);
  trend.reset();
  EXPECT_FALSE(trend.scoreAlarm);
  EXPECT_EQ(trend.bestScoreSeen, -ScoreInfinite);
  EXPECT_EQ(trend.lastScore, -ScoreInfinite);
}

}  // namespace
}  // namespace tarvin
