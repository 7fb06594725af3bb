// The classical evaluation: the board's counts of every cell class, weighted for the side to move
// and for the other side, plus the stones' positional and value-byte sums, under one weight set.
// It reads only what the board keeps for its rules, so it has nothing to set up or bring up to
// date.
#pragma once

#include <cstdint>

#include "eval/classical/classical_weights.h"
#include "eval/classical/learned_weights.h"

namespace tarvin {

struct Board;
struct EvaluatorState;

// Eight class counts (classes 2..9) times their weights, summed in 32 bits: one multiply-add and
// a horizontal sum once vectorised.
inline int weightedClassSum(const int16_t* counts, const int16_t* weights) {
  int sum = 0;
  for (int k = 0; k < 8; ++k) sum += int{counts[k]} * int{weights[k]};
  return sum;
}

// The learned weights in force: the fitted ones (learned_weights.h) until start-up sets others
// (SET learned_…); read-only once a search has started.
extern ClassicalWeights learnedWeightsInForce;

// The value of a board under a weight set, from the side to move's view, in search score units.
template <const ClassicalWeights& W>
int classicalValue(const Board& board);

template <const ClassicalWeights& W>
struct ClassicalEvaluator {
  static void setUp(EvaluatorState&, const Board&) {}
  static int evaluate(EvaluatorState&, const Board& board) { return classicalValue<W>(board); }
};

}  // namespace tarvin
