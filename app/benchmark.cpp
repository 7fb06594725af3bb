// BENCH: fixed-depth searches of the stored positions from an empty table, timed and counted.
#include "app/benchmark.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/game_controller.h"
#include "board/board.h"
#include "board/position_text.h"
#include "engine/search_limits.h"
#include "engine/engine.h"

namespace tarvin {

namespace {

// A position text holds two characters per point, so its length is 2 n^2 for a board of side n.
int sideFromLength(size_t length) {
  for (int n = MinBoardSide; n <= MaxBoardSide; ++n)
    if (length == static_cast<size_t>(2 * n * n)) return n;
  return 0;
}

}  // namespace

BenchmarkPlan& benchmarkPlan() {
  static BenchmarkPlan plan;
  return plan;
}

std::unique_ptr<Board> boardFromPositionText(std::string_view text) {
  const int n = sideFromLength(text.size());
  if (n == 0) return nullptr;
  // Each point is the second of its two characters; the first is a space and is not read.
  std::vector<std::string> rows(static_cast<size_t>(n));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows.size(); ++x) rows[y] += text[2 * (y * rows.size() + x) + 1];
  const std::vector<std::string_view> views(rows.begin(), rows.end());
  PositionText position;
  std::string error;
  if (!readPositionRows(views, false, position, error)) return nullptr;
  return boardFromPosition(position, StoneOrder::Scan);
}

void runBenchmark(Engine& engine, const BenchmarkPlan& plan) {
  std::ostream& out = plan.out ? *plan.out : std::cout;
  // A search a command started just before may still be running.
  engine.waitForSearchFinished();
  // The node count is the search's fingerprint: one thread, whatever the setting, and the same
  // empty table of the same size at every run. Every search starts from cleared statistics and
  // no previous score of its own.
  const OneThreadScope oneThread(engine);
  engine.emptyWholeTable();

  const uint64_t start = nowMs();
  uint64_t nodes = 0;
  const size_t count = plan.positions.size();
  for (size_t k = 0; k < count; ++k) {
    std::unique_ptr<Board> board = boardFromPositionText(plan.positions[k]);
    out << "Position: " << k + 1 << "/" << count << std::endl;
    if (!board) continue;
    SearchLimits limits;
    limits.depth = plan.depth;
    limits.boardCells = static_cast<int32_t>(board->width() * board->height());
    limits.startTime = nowMs();
    engine.startSearch(*board, limits, nullptr, true);
    nodes += engine.lastSearch().nodes;
  }
  const uint64_t elapsed = nowMs() - start + 1;
  out << "Time(ms) " << elapsed << " Nodes " << nodes << " nps " << nodes * 1000 / elapsed
      << std::endl;
}

void handleBench(GameController& controller, std::string_view, std::string_view) {
  runBenchmark(controller.engine());
}

}  // namespace tarvin
