// The score trend between moves and its message when a good position slips.
#include "engine/score_trend.h"

#include <algorithm>

namespace tarvin {

std::optional<TrendMessage> updateScoreTrend(ScoreTrend& trend, int score) {
  std::optional<TrendMessage> said;
  trend.bestScoreSeen = std::max(trend.bestScoreSeen, score);
  if (trend.scoreAlarm || trend.bestScoreSeen > ScoreWinThreshold) {
    // A win was seen: stay quiet while it holds, speak once it is gone.
    trend.scoreAlarm = true;
    if (score < -ScoreWinThreshold)
      said = TrendMessage{":-O ", trend.bestScoreSeen};
    else if (score <= ScoreWinThreshold - 1)
      said = TrendMessage{":-{ ", trend.bestScoreSeen};
    if (said) {
      trend.scoreAlarm = false;
      trend.bestScoreSeen = -ScoreInfinite;
    }
  } else if (trend.lastScore > 100 && score < -50) {
    said = TrendMessage{":-[ ", trend.lastScore};
    trend.bestScoreSeen = -ScoreInfinite;
  } else if (trend.bestScoreSeen >= 151 && score < 0 && trend.bestScoreSeen - score >= 301) {
    said = TrendMessage{":-/ ", trend.bestScoreSeen};
    trend.bestScoreSeen = -ScoreInfinite;
  }
  trend.lastScore = score;
  return said;
}

}  // namespace tarvin
