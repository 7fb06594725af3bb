// Cost of the game-knowledge queries the search makes at every node: the move generators, the
// forced-result probe, mustDefend and the evaluation.
//
//   build/bench/tactics --benchmark_min_time=1
//
// Positions are 20 x 20 games of 20 to 60 stones grown from a fixed seed around the centre, none
// with a five. The ordinary ones are grown from random points near the stones; the tactical ones
// play half of their moves on threat points, so that fours and threes are common. Each iteration
// runs the query on one position; positions are visited in turn.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "board/board.h"
#include "eval/evaluator.h"
#include "board/move_generation.h"
#include "board/rules.h"

namespace tarvin {
namespace {

std::vector<std::unique_ptr<Board>> makePositions(int count, bool tactical) {
  preparePatternTables();
  std::mt19937 rng(tactical ? 20261216 : 20240611);
  std::vector<std::unique_ptr<Board>> positions;
  while (static_cast<int>(positions.size()) < count) {
    auto board = std::make_unique<Board>(20, 20);
    Board& b = *board;
    const int stones = 20 + static_cast<int>(rng() % 41);
    b.makeMove(Move::at(10, 10, Content::Colour1));
    bool five = false;
    while (static_cast<int>(b.moveCount()) < stones && !five) {
      std::vector<int> choices;
      if (tactical && rng() % 2 == 0) {
        for (Colour c : {Colour::One, Colour::Two})
          for (size_t i = 0; i < b.threats(c).count; ++i)
            if (b.isEmpty(threatPoint(b.threats(c).entries[i])))
              choices.push_back(threatPoint(b.threats(c).entries[i]));
      }
      if (choices.empty()) {
        for (int x = 0; x < 20; ++x)
          for (uint32_t bits = (b.area()[x + 3] >> 3) & b.emptyBits(x); bits; bits &= bits - 1)
            choices.push_back(pointIndex(x, __builtin_ctz(bits)));
      }
      const int p = choices[rng() % choices.size()];
      b.makeMove(Move::at(p, contentOf(b.toMove())));
      five = b.hasFive();
    }
    if (!five) positions.push_back(std::move(board));
  }
  return positions;
}

const std::vector<std::unique_ptr<Board>>& positions() {
  static const auto all = makePositions(64, false);
  return all;
}

const std::vector<std::unique_ptr<Board>>& tacticalPositions() {
  static const auto all = makePositions(64, true);
  return all;
}

// Positions where the side to move must defend: the ones the defence generator serves.
const std::vector<Board*>& defendingPositions() {
  static const auto picked = [] {
    std::vector<Board*> out;
    for (const auto* set : {&positions(), &tacticalPositions()})
      for (const auto& b : *set)
        if (mustDefend(*b)) out.push_back(b.get());
    return out;
  }();
  return picked;
}

// Argument 0: ordinary positions; 1: tactical ones.
void BM_RootCandidates(benchmark::State& state) {
  const auto& all = state.range(0) ? tacticalPositions() : positions();
  MoveList list;
  size_t i = 0, moves = 0;
  for (auto _ : state) {
    rootCandidates(*all[i], list);
    moves += list.size();
    benchmark::DoNotOptimize(list.items);
    if (++i == all.size()) i = 0;
  }
  state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RootCandidates)->Arg(0)->Arg(1);

void BM_ThreatMoves(benchmark::State& state) {
  const auto& all = positions();
  MoveItem out[MaxGeneratedMoves];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(threatMoves(*all[i], out));
    if (++i == all.size()) i = 0;
  }
}
BENCHMARK(BM_ThreatMoves);

void BM_DefenceMoves(benchmark::State& state) {
  const auto& all = defendingPositions();
  if (all.empty()) return state.SkipWithError("no position must defend");
  MoveItem out[MaxGeneratedMoves];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(defenceMoves(*all[i], out));
    if (++i == all.size()) i = 0;
  }
  state.counters["positions"] = static_cast<double>(all.size());
}
BENCHMARK(BM_DefenceMoves);

// Argument 0: ordinary positions (mostly quick answers); 1: tactical ones.
void BM_ForcedResult(benchmark::State& state) {
  const auto& all = state.range(0) ? tacticalPositions() : positions();
  size_t i = 0, decided = 0;
  for (auto _ : state) {
    decided += forcedResult(*all[i]) != 0;
    if (++i == all.size()) i = 0;
  }
  state.counters["decided"] = benchmark::Counter(static_cast<double>(decided), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ForcedResult)->Arg(0)->Arg(1);

void BM_MustDefendAndEvaluate(benchmark::State& state) {
  const auto& all = positions();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mustDefend(*all[i]));
    benchmark::DoNotOptimize(evaluate(*all[i], EvaluationKind::Standard));
    if (++i == all.size()) i = 0;
  }
}
BENCHMARK(BM_MustDefendAndEvaluate);

}  // namespace
}  // namespace tarvin

BENCHMARK_MAIN();
