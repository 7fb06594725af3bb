// The benchmark: fixed-depth searches of stored positions, reporting the time, the nodes and the
// speed. It is the engine's speed figure.
#pragma once

#include <iosfwd>
#include <memory>
#include <span>
#include <string_view>

#include "app/benchmark_positions.h"

namespace tarvin {

struct Board;
class Engine;
class GameController;

constexpr int BenchmarkDepth = 16;

// What a benchmark run searches and where it prints.
struct BenchmarkPlan {
  std::span<const std::string_view> positions = benchmarkPositions;
  int depth = BenchmarkDepth;
  std::ostream* out = nullptr;  // standard output when null
};

// The plan that BENCH runs, from the command line or as a command; tests put a short one in place.
BenchmarkPlan& benchmarkPlan();

// The square board a position text describes, with the engine to move; null when the text's
// length gives no board side. Blocked points are placed first, then the stones, each in order of
// x and then y.
std::unique_ptr<Board> boardFromPositionText(std::string_view text);

// Clears the engine's search statistics and transposition table, then searches every position of
// the plan in turn on one thread, printing "Position: k/n" before each and the summary
// "Time(ms) t Nodes n nps s" at the end. The lines go straight to the plan's stream, flushed one
// by one: they are neither replies nor logged.
void runBenchmark(Engine& engine, const BenchmarkPlan& plan = benchmarkPlan());

// BENCH as a command: runs the benchmark; the command loop then goes on.
void handleBench(GameController& controller, std::string_view argument, std::string_view line);

}  // namespace tarvin
