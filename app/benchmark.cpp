#include "app/benchmark.h"

#include <iostream>
#include <string>

#include "board/board.h"
#include "search/score.h"
#include "search/tt.h"
#include "threads/search_limits.h"
#include "threads/start_thinking.h"
#include "threads/thread_pool.h"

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
  auto board = std::make_unique<Board>(n, n);
  board->firstMover = ContentColour1;
  // The character before each point's is a space and is not read.
  auto content = [&](int x, int y) -> Move {
    switch (text[static_cast<size_t>(2 * (y * n + x) + 1)]) {
      case 'X': return ContentColour1;
      case 'O': return ContentColour2;
      case '#': return ContentBlock;
      default: return 0;  // '.', '!', '?' and anything else mark an empty point
    }
  };
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y)
      if (content(x, y) == ContentBlock) board->makeMove(toMove(x, y, ContentBlock));
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y)
      if (const Move c = content(x, y); c == ContentColour1 || c == ContentColour2)
        board->makeMove(toMove(x, y, c));
  board->sideToMove = 1;
  return board;
}

void runBenchmark(const BenchmarkPlan& plan) {
  std::ostream& out = plan.out ? *plan.out : std::cout;
  // A search a command started just before may still be running.
  Threads.mainThread()->waitForSearchFinished();
  // The node count is the search's fingerprint: one thread, whatever the setting.
  const OneThreadScope oneThread;
  MainThread& main = *Threads.mainThread();
  for (size_t i = 0; i < Threads.size(); ++i) Threads[i].history->clear();
  main.previousScore = ScoreInfinite;
  main.previousTimeReduction = 1.0;
  TT.clear();

  const uint64_t start = nowMs();
  uint64_t nodes = 0;
  const size_t count = plan.positions.size();
  for (size_t k = 0; k < count; ++k) {
    std::unique_ptr<Board> board = boardFromPositionText(plan.positions[k]);
    out << "Position: " << k + 1 << "/" << count << std::endl;
    if (!board) continue;
    SearchLimits limits;
    limits.depth = plan.depth;
    limits.boardCells = static_cast<int32_t>(board->width * board->height);
    limits.startTime = nowMs();
    StartThinking(*board, limits, nullptr, true);
    main.waitForSearchFinished();
    nodes += Threads.nodesSearched();
  }
  const uint64_t elapsed = nowMs() - start + 1;
  out << "Time(ms) " << elapsed << " Nodes " << nodes << " nps " << nodes * 1000 / elapsed
      << std::endl;
}

void handleBench(GameController&, std::string_view, std::string_view) { runBenchmark(); }

}  // namespace tarvin
