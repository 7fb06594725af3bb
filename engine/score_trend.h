// The engine's mood between moves: a message when its score falls from a won or good position.
#pragma once

#include <optional>
#include <string_view>

#include "search/score.h"

namespace tarvin {

// What the main thread remembers of earlier searches' scores.
struct ScoreTrend {
  bool scoreAlarm = false;              // a win was seen and has not been given up yet
  int bestScoreSeen = -ScoreInfinite;   // best score since the last message
  int lastScore = -ScoreInfinite;       // score of the previous search

  // Forgets everything: a new game begins.
  void reset() { *this = ScoreTrend{}; }
};

// A message about the fall of the score: the emoticon (its trailing blank included) and the
// score it fell from.
struct TrendMessage {
  std::string_view emoticon;
  int from;
};

// Records the score of a new search and tells whether the fall since earlier searches is worth
// a message: a lost win, a good position turned bad, or a large drop below zero.
std::optional<TrendMessage> updateScoreTrend(ScoreTrend& trend, int score);

}  // namespace tarvin
