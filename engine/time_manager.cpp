// The time budget of a move: its share of the clock and of the turn limit.
#include "engine/time_manager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tarvin {

TimeParameters timeParameters;

namespace {

constexpr int32_t PipeMargin = 10;

}  // namespace

int32_t turnBudget(int32_t timeoutTurn) {
  const auto t = static_cast<int32_t>(std::max<int64_t>(int64_t{timeoutTurn} - PipeMargin, 0));
  if (t == 0) return 0;
  return std::max(t - std::min(t / 10, 100), 1);
}

int32_t clockBudget(int32_t timeLeft) {
  return static_cast<int32_t>(std::max<int64_t>(int64_t{timeLeft} - PipeMargin, 0));
}

double moveImportance(int stones) {
  const TimeParameters& tp = timeParameters;
  const double centre = tp.importanceCentre / 10.0;
  const double inverseWidth = 1 / (tp.importanceWidth / 100.0);
  const double skew = tp.importanceSkew / 1000.0;
  return std::pow(1 + std::exp((stones - centre) * inverseWidth), skew) + DBL_MIN;
}

void TimeManager::init(SearchLimits& limits, int stones, int base) {
  const int freeCells = limits.boardCells - stones;
  limits.movesToGo = freeCells <= 3 ? 1 : freeCells >> 1;
  startTime = limits.startTime;

  const int32_t t0 = std::min(limits.turnTime, limits.timeLeft);
  optimumTime = maximumTime = t0 > 0 ? t0 : 1;
  if (t0 <= 1) return;

  const int64_t overhead = std::max(limits.moveOverhead, 10);
  // The first moves after a set-up position get more, fading out over four stones.
  const double opening = stones < base + 4 ? 1 + (base + 4 - stones) * (1.0 / 7) : 1;
  const double mine = moveImportance(stones) * opening;

  // For every number of moves j the budget might have to last, the share of this move in the
  // time left over those j moves; the tightest j wins.
  double others = 0;
  for (int j = 1; j <= limits.movesToGo; ++j) {
    const double hypothetical = static_cast<double>(std::max<int64_t>(
        limits.timeLeft - 2 * overhead + (j - 1) * (limits.increment - overhead), 0));
    int64_t t1, t2;
    if (j == 1) {
      t1 = t2 = static_cast<int64_t>(hypothetical) + 1;
    } else {
      others += moveImportance(stones + 2 * (j - 1));
      t1 = static_cast<int64_t>(hypothetical * mine / (mine + others)) + 1;
      const double steal = timeParameters.maximumSteal / 100.0;
      const double ratio = timeParameters.maximumRatio / 10.0;
      const double maxShare = std::min((mine + steal * others) / (mine + others),
                                       ratio * mine / (ratio * mine + others));
      t2 = static_cast<int64_t>(hypothetical * maxShare) + 1;
    }
    optimumTime = static_cast<int32_t>(std::min<int64_t>(optimumTime, t1));
    maximumTime = static_cast<int32_t>(std::min<int64_t>(maximumTime, t2));
  }
  // The move must reach the manager within the turn limit, not just leave the search.
  if (limits.turnTime > 0) {
    optimumTime = std::min(optimumTime, limits.turnTime);
    maximumTime = std::min(maximumTime, limits.turnTime);
  }
}

int64_t TimeManager::elapsed() const {
  return static_cast<int64_t>(nowMs()) - static_cast<int64_t>(startTime);
}

}  // namespace tarvin
