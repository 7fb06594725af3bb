// The benchmark's own positions searched to a chosen depth, the way BENCH searches them (main
// thread, cleared table and statistics). BENCH itself runs depth 16 for about half a minute;
// the shallower depths here give the same mix of work in a few seconds, short enough for
// `valgrind --tool=callgrind` (instruction counts, steady on a shared machine):
//
//   build/bench/bench_positions --benchmark_filter=BenchPositions/12
//   valgrind --tool=callgrind build/bench/bench_positions --benchmark_filter=BenchPositions/10
//
// The "nodes" counter is the node count of one pass, to check a change against the old binary
// at the same depth; "nps" is the speed.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/benchmark.h"
#include "board/pattern_table.h"
#include "search/reductions.h"
#include "search/tt.h"
#include "threads/thread_pool.h"

namespace tarvin {
namespace {

void BenchPositions(benchmark::State& state) {
  static const bool ready = [] {
    initSearchTables(2);
    buildClassTable();
    Threads.rebuild(1, 1);
    TT.resize(uint64_t{512} << 20);
    TT.waitForPages();
    return true;
  }();
  (void)ready;
  BenchmarkPlan plan;
  plan.depth = static_cast<int>(state.range(0));
  std::ostringstream out;
  plan.out = &out;
  for (auto _ : state) runBenchmark(plan);
  // The summary line ends "Nodes n nps s": take the total from it.
  const std::string text = out.str();
  const size_t at = text.rfind("Nodes ");
  const double total = at == std::string::npos ? 0 : std::stod(text.substr(at + 6));
  state.counters["nodes"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
  state.counters["nps"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
}
BENCHMARK(BenchPositions)->Arg(8)->Arg(10)->Arg(12)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace tarvin

BENCHMARK_MAIN();
