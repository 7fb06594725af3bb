// Static value of a position, from the side to move's point of view.
#pragma once

#include <cstdint>

#include "board/learned_evaluation.h"

namespace tarvin {

struct Board;

// Weight of one point of each cell class 2..9 (index 0 is class 2), for the side to move and for
// the side that has just moved. A threat is worth about four times more to the side that can
// play it next.
inline constexpr int16_t MoverWeights[8] = {1050, 714, 840, 1176, 1386, 1512, 1612, 2419};
inline constexpr int16_t WaiterWeights[8] = {250, 170, 200, 280, 330, 360, 384, 576};

// Eight class counts (classes 2..9) times their weights, summed in 32 bits: one multiply-add and
// a horizontal sum once vectorised.
inline int weightedClassSum(const int16_t* counts, const int16_t* weights) {
  int sum = 0;
  for (int k = 0; k < 8; ++k) sum += int{counts[k]} * int{weights[k]};
  return sum;
}

// Class counts weighted for both sides plus the positional sum, in search score units.
int evaluate(const Board& board);

// The evaluations a search can use: the weights above, or the ones fitted to self-play games.
// Both give search score units.
enum class EvaluationKind : uint8_t { Standard, Learned };

// The static value under the chosen evaluation.
inline int evaluate(const Board& board, EvaluationKind evaluation) {
  return evaluation == EvaluationKind::Learned ? evaluateLearned(board) : evaluate(board);
}

}  // namespace tarvin
