// State shared by every thread of one engine's searches: the stop flag, the number of lines to
// work out, the late-move reductions and the evaluation. The thread pool owns it; each search thread holds a pointer to it.
#pragma once

#include <atomic>
#include <cstddef>

#include "eval/evaluation_kind.h"
#include "search/reductions.h"

namespace tarvin {

struct SearchControl {
  // Raised to end the running search; polled by every search node with relaxed loads.
  std::atomic<bool> stop{false};
  // Number of principal variations each search works out (at least 1).
  size_t multiPV = 1;
  // The reductions of the caution factor in force; changed only between searches.
  const ReductionTable* reductions = &reductionTable(DefaultCautionFactor);
  // The evaluation the searches call at their leaves; changed only between searches.
  EvaluationKind evaluation = EvaluationKind::Standard;
};

}  // namespace tarvin
