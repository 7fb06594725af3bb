// State shared by every thread of one engine's searches: the stop flag, the number of lines to
// work out, the late-move reductions and the evaluation. The thread pool owns it; each search thread holds a pointer to it.
#pragma once

#include <atomic>
#include <cstddef>

#include "eval/evaluation_kind.h"
#include "search/reductions.h"
#include "search/search_parameters.h"

namespace tarvin {

struct SearchControl {
  // Raised to end the running search; polled by every search node with relaxed loads.
  std::atomic<bool> stop{false};
  // Number of principal variations each search works out (at least 1).
  size_t multiPV = 1;
  // The evaluation the searches call at their leaves, the caution factor, and what the two
  // choose: the evaluation's search parameters and the reductions of both. Changed only between
  // searches, through choose().
  EvaluationKind evaluation = EvaluationKind::Standard;
  int cautionFactor = DefaultCautionFactor;
  const SearchParameters* parameters = &searchParametersOf(evaluation);
  const ReductionTable* reductions = &reductionTable(evaluation, cautionFactor);

  void choose(EvaluationKind kind, int factor) {
    evaluation = kind;
    cautionFactor = factor;
    parameters = &searchParametersOf(kind);
    reductions = &reductionTable(kind, factor);
  }
};

}  // namespace tarvin
