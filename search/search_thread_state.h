// What one search thread owns and the search reads and writes: its board, root moves, depths,
// move-ordering statistics and, on the main thread, the time-check countdown and the
// iteration statistics. Thread classes derive from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "eval/evaluator.h"
#include "search/history.h"
#include "search/large_memory.h"
#include "search/page_loader.h"
#include "search/root_move.h"
#include "search/search_control.h"

namespace tarvin {

struct Board;
class TranspositionTable;

// Figures of a finished iteration, handed to the main thread's iteration hook.
struct IterationResult {
  int depth;             // the iteration's depth
  int bestValue;         // value of the last root search
  int alpha, beta;       // last window used
  int lastBestMoveDepth; // iteration at which the best move last changed
};

// Gives a block taken with allocateLargeMemory back to the system.
struct LargeMemoryDeleter {
  LargeMemory block;
  void operator()(void*) { releaseLargeMemory(block); }
};

struct SearchThreadState {
  // A thread that searches `table` and answers to `control`, both shared with the other threads
  // of its engine and outliving it.
  SearchThreadState(TranspositionTable& table, SearchControl& control);
  virtual ~SearchThreadState();

  // Called on the main thread when callsCnt runs out: reloads callsCnt and may raise the stop
  // flag. The default only reloads it.
  virtual void checkTime();
  // Called on the main thread after every iteration, for the time test and the reports.
  virtual void iterationDone(const IterationResult&) {}

  // Whether the search has been told to end; polled by every node.
  bool stopRequested() const { return control->stop.load(std::memory_order_relaxed); }

  TranspositionTable* table;        // the engine's table (not owned)
  SearchControl* control;           // the engine's stop flag and line count (not owned)
  Board* board = nullptr;           // the thread's own position (not owned here)
  EvaluatorState evaluator;         // what the evaluation keeps beside the board
  std::vector<RootMove> rootMoves;
  size_t index = 0;                 // 0 for the main thread
  size_t pvIdx = 0;                 // principal variation being searched
  int selDepth = 0;
  int rootDepth = 0;
  int completedDepth = 0;
  // 8 MiB, allocated once per thread as fresh zero pages (no start-up cost), which historyPages
  // brings in on a helper thread before the first search writes them.
  std::unique_ptr<HistoryTables, LargeMemoryDeleter> history;
  PageLoader historyPages;  // after history: stopped before the block goes back

  // Main thread only.
  bool isMain = false;
  int callsCnt = 0;                 // nodes left before the next time check
  bool failedLow = false;
  double bestMoveChanges = 0;
  int depthLimit = 0;               // deepest iteration to run; 0 = no limit
};

}  // namespace tarvin
