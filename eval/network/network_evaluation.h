// The network evaluation: every point's line patterns, in the view of each colour, looked up in
// the codebook, summed per point, clipped and summed over the board; a small head reads the two
// sums, the side to move's first, and its value is added to the learned classical evaluation's,
// whose class weights the search's pruning leans on: the network learns what they miss. Each search thread keeps the board sums of every ply it has
// evaluated, and the per-point sums of one position on its way; a new ply's sums come from the
// nearest ply below it that still holds, stone by stone: a stone changes one window of each point
// within four of it along its lines (all four of its own), and only those are looked up again.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "eval/network/network_kernels.h"
#include "eval/network/network_weights.h"

namespace tarvin {

struct EvaluatorState;

// The network's value is held within this, short of the scores the search keeps for decided
// positions.
constexpr int NetworkValueLimit = 9999;

// The network's part of the evaluation, in percent of its trained value: 100 until start-up sets
// another (SET network_share=…, for tuning); read-only once a search has started.
extern int networkShareInForce;

// The two views' sums of one ply.
struct NetworkAccumulator {
  alignas(64) int32_t sums[2][NetworkFeatures];  // colour 1's view, colour 2's view
  uint64_t key;        // the position key they were computed for
  uint64_t moveCount;  // the stones and blocked points on the board then
};

// The points a stone changes: its own and four each way along its four lines.
constexpr int StoneReach = 1 + 4 * 8;

// A stone placed on the kept per-point sums, with the sums of the points it changed as they were
// before it, to take it back with.
struct KeptStone {
  alignas(64) int16_t before[StoneReach][2][NetworkFeatures];
  uint16_t points[StoneReach];
  int count;
  Move stone;
};

// Stones beyond the root the kept per-point sums can follow; a search line never holds more.
constexpr int KeptCapacity = MaxPly + 8;

// What one search thread keeps for the network: one accumulator per board ply, and the
// per-point sums of the search's root with the stones `kept` placed on it.
struct NetworkState {
  int rootDepth = 0;
  uint64_t rootMoveCount = 0;
  NetworkAccumulator plies[PlyCapacity];
  alignas(64) int16_t pointSums[PointCapacity][2][NetworkFeatures];
  KeptStone kept[KeptCapacity];
  int keptCount = 0;
};

// The sums of a position, looked up point by point; the per-point sums too, when asked for.
template <class Kernels>
void computeNetworkSums(const Board& board, NetworkAccumulator& accumulator,
                        int16_t (*pointSums)[2][NetworkFeatures] = nullptr);

// The head's value of a position whose views' sums are given, from the side to move's view: the
// network's part of the evaluation.
template <class Kernels>
int networkHeadValue(const int32_t* moverSums, const int32_t* otherSums);

template <class Kernels>
struct NetworkEvaluatorOf {
  static void setUp(EvaluatorState& state, const Board& board);
  static int evaluate(EvaluatorState& state, const Board& board);
};

// The engine's network evaluator, and one computed with plain loops (tests compare the two).
using NetworkEvaluator = NetworkEvaluatorOf<SimdKernels>;
using PlainNetworkEvaluator = NetworkEvaluatorOf<PlainKernels>;

}  // namespace tarvin
