// The search's margins and reductions as named numbers, so that tuning runs can set them at
// start-up (SET name=value) instead of rebuilding. The learned evaluation has a set of its own,
// tuned by games together with its weights; the standard and network evaluations share the
// search's own set. A value is set only before the first engine is made and read-only after,
// like the tables.
#pragma once

#include "eval/evaluation_kind.h"

namespace tarvin {

struct SearchParameters {
  // Futility: a node at depth d returns its evaluation when it lies this much per ply above beta
  // (improving, not improving).
  int futilityImproving = 180;
  int futilityNotImproving = 220;
  // Null move: tried when the static value is at least beta - perDepth x d - (improving ?
  // improvingBonus : 0) + base, with a reduction of (reductionBase + reductionPerDepth x d) / 256
  // plies, plus one per evalDivisor above beta (at most 3).
  int nullMarginPerDepth = 33;
  int nullMarginImproving = 55;
  int nullMarginBase = 299;
  int nullReductionBase = 823;
  int nullReductionPerDepth = 67;
  int nullEvalDivisor = 188;
  // A late quiet move at a reduced depth r <= 6 is skipped when alpha already lies
  // perDepth x r - base above the static value.
  int lateFutilityPerDepth = 512;
  int lateFutilityBase = 16;
  // The statistics a late move's reduction starts from lie this far below zero.
  int statScoreOffset = 4150;
  // Late-move reductions: log(depth) x log(moves) / (base - caution x factor), in 300ths.
  int reductionBase = 1192;
  int reductionCaution = 248;
};

// The learned evaluation's own margins. Until a tuning run gives it others, they are the
// search's own.
inline constexpr SearchParameters LearnedSearchParameters = {};

// The parameters in force: the search's own set (standard and network evaluations) and the
// learned evaluation's.
extern SearchParameters searchParameters;
extern SearchParameters learnedSearchParameters;

// The set the searches with an evaluation read.
inline SearchParameters& searchParametersOf(EvaluationKind kind) {
  return kind == EvaluationKind::Learned ? learnedSearchParameters : searchParameters;
}

}  // namespace tarvin
