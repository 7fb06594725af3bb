// The benchmark's own positions searched to a chosen depth, the way BENCH searches them (main
// thread, cleared table and statistics). BENCH itself runs depth 16 for about half a minute;
// the shallower depths here give the same mix of work in a few seconds, short enough for
// `valgrind --tool=callgrind` (instruction counts, steady on a shared machine):
//
//   build/bench/bench_positions --benchmark_filter=BenchPositions/12/
//   valgrind --tool=callgrind build/bench/bench_positions --benchmark_filter=BenchPositions/10/
//
// One pass per depth. The "nodes" counter is its node count, to check a change against the old
// program at the same depth; "nps" is the speed by the wall clock, "cpu_nps" by the processor
// time the process used, which other programs on a busy machine disturb less.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <sstream>
#include <string>

#include "engine/engine_test_access.h"
#include "app/benchmark.h"
#include "board/pattern_table.h"
#include "engine/engine.h"

namespace tarvin {
namespace {

// User and system time of the whole process so far, in seconds.
double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BenchPositions(benchmark::State& state) {
  static Engine engine;
  static const bool ready = [] {
    preparePatternTables();
    EngineTestAccess::threads(engine).rebuild(1, 1);
    EngineTestAccess::table(engine).resize(uint64_t{512} << 20);
    EngineTestAccess::table(engine).waitForPages();
    return true;
  }();
  (void)ready;
  BenchmarkPlan plan;
  plan.depth = static_cast<int>(state.range(0));
  std::ostringstream out;
  plan.out = &out;
  double seconds = 0;
  for (auto _ : state) {
    const double before = processorSeconds();
    runBenchmark(engine, plan);
    seconds += processorSeconds() - before;
  }
  // The summary line ends "Nodes n nps s": take the total from it.
  const std::string text = out.str();
  const size_t at = text.rfind("Nodes ");
  const double total = at == std::string::npos ? 0 : std::stod(text.substr(at + 6));
  state.counters["nodes"] = total;
  state.counters["nps"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
  state.counters["cpu_nps"] = seconds > 0 ? total / seconds : 0;
}
BENCHMARK(BenchPositions)->Arg(8)->Arg(10)->Arg(12)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace tarvin

BENCHMARK_MAIN();
