// Search speed on mid-game 20 x 20 positions, and the cost of a new transposition table.
//
//   build/bench/search
//
// Each iteration searches every position to a fixed depth from a cleared table; the "nps"
// counter is the number of moves made on the board (pushes and stones) per second. The
// positions come from short self-played games grown from a fixed seed.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/rules.h"
#include "search/iterative_deepening.h"
#include "search/score.h"
#include "search/search_thread_state.h"
#include "search/tt.h"

namespace tarvin {
namespace {

constexpr int SearchDepth = 11;

// The table and the stop flag every search of this program shares.
TranspositionTable& table() {
  static TranspositionTable t;
  return t;
}
SearchControl& control() {
  static SearchControl c;
  return c;
}

std::vector<std::unique_ptr<Board>> makePositions() {
  preparePatternTables();
  table().resize(uint64_t{64} << 20);
  std::mt19937 rng(77031);
  SearchThreadState th(table(), control());
  std::vector<std::unique_ptr<Board>> positions;
  while (positions.size() < 8) {
    auto b = std::make_unique<Board>(20, 20);
    // A few scattered opening stones near the centre, then a game played by shallow searches.
    for (int i = 0; i < 4; ++i) {
      int x, y;
      do {
        x = 7 + static_cast<int>(rng() % 7);
        y = 7 + static_cast<int>(rng() % 7);
      } while (!b->isEmpty(pointIndex(x, y)));
      b->makeMove(Move::at(x, y, contentOf(b->toMove())));
    }
    const int plies = 14 + static_cast<int>(rng() % 16);
    bool decided = false;
    for (int i = 0; i < plies && !decided; ++i) {
      table().clear();
      const SearchResult r = searchToDepth(th, *b, 3);
      decided = r.bestMove == NoMove || std::abs(r.score) >= ScoreWinThreshold;
      if (!decided) b->makeMove(r.bestMove);
    }
    // Keep positions whose outcome is still open a few plies deeper.
    if (decided || forcedResult(*b) != 0) continue;
    table().clear();
    if (std::abs(searchToDepth(th, *b, 8).score) < ScoreWinThreshold) positions.push_back(std::move(b));
  }
  return positions;
}

void FixedDepthSearch(benchmark::State& state) {
  static std::vector<std::unique_ptr<Board>> positions = makePositions();
  static SearchThreadState th(table(), control());
  uint64_t nodes = 0;
  for (auto _ : state) {
    for (auto& b : positions) {
      state.PauseTiming();
      table().clear();
      state.ResumeTiming();
      nodes += searchToDepth(th, *b, SearchDepth).nodes;
    }
  }
  state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  state.counters["nodes/iter"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FixedDepthSearch)->Unit(benchmark::kMillisecond);

// A new table of 256 MiB or 512 MiB: fresh pages from the system, whose loading starts on a
// helper thread; the previous table's loading is stopped and the table given back.
void TableResize(benchmark::State& state) {
  TranspositionTable tt;
  bool big = false;
  for (auto _ : state) {
    big = !big;
    tt.resize(big ? uint64_t{512} << 20 : uint64_t{256} << 20);
    benchmark::DoNotOptimize(tt.clusters());
  }
}
BENCHMARK(TableResize)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvin

BENCHMARK_MAIN();
