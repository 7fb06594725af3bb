#include "threads/engine.h"

#include <algorithm>

#include "board/pattern_table.h"
#include "board/rules.h"
#include "threads/main_thread.h"
#include "threads/start_thinking.h"

namespace tarvin {

namespace {

uint64_t tableBytes(uint64_t request) { return uint64_t{ttClusterCountFor(request)} * sizeof(TTCluster); }

}  // namespace

// What the engine holds beside the transposition table: what the process really has resident,
// measured on a Release build on Linux (VmRSS in /proc/PID/status, with a 256 KiB table, after a
// five-second search: `python3 tools/measure/memory_beside_table.py`).
//  - the pattern tables, unpacked in full;
//  - the program, its libraries, the command and reader threads and the controller's board:
//    4.7 MiB;
//  - each search thread: its move statistics (8 MiB, held in whole 2 MiB pages: 10 MiB), its
//    board and its stack: 11.3 MiB;
//  - each stone on the board, on each board that holds the game (the controller's and every
//    thread's): one more ply record's pages, 7.7 KiB, counted for a full board;
//  - the spread between runs of the same measurement: 0.5 MiB.
uint64_t memoryBesideTable(size_t threadCount, uint32_t boardCells) {
  constexpr uint64_t KiB = 1024;
  constexpr uint64_t PatternTables = WindowCount * (sizeof(PatternEntry) + sizeof(uint16_t)) + 65536;
  constexpr uint64_t Process = 4813 * KiB;
  constexpr uint64_t PerThread = 11540 * KiB;
  constexpr uint64_t PerStoneAndBoard = 7885;
  constexpr uint64_t Spread = 512 * KiB;
  const uint64_t threads = std::max<size_t>(threadCount, 1);
  return PatternTables + Process + threads * PerThread +
         (threads + 1) * boardCells * PerStoneAndBoard + Spread;
}

uint64_t tableRequestForMemoryLimit(int64_t limit, size_t threadCount, uint32_t boardCells) {
  const uint64_t whole = static_cast<uint64_t>(std::max<int64_t>(limit, 1));
  const uint64_t rest = memoryBesideTable(threadCount, boardCells);
  if (tableBytes(whole) + rest <= whole) return whole;
  // The largest table that leaves room for the rest (the smallest table when nothing does),
  // asked for as twice its size: a request gets the largest table below it.
  uint64_t fitting = tableBytes(1);
  while (fitting * 2 + rest <= whole) fitting *= 2;
  return fitting * 2;
}

void Engine::startSearch(Board& position, const SearchLimits& limits,
                         SearchController* controller, bool sendMoveReply) {
  StartThinking(threads_, position, limits, controller, sendMoveReply);
}

std::vector<RootMove> Engine::rootMoves(Board& position, const SearchLimits& limits,
                                        SearchController* controller) const {
  std::vector<RootMove> moves = rootMoveList(position, limits);
  if (!moves.empty() && forcedResult(position) == 0) refineRootMoves(position, moves, controller);
  return moves;
}

SearchOutcome Engine::lastSearch() {
  waitForSearchFinished();
  const MainThread& main = *threads_.mainThread();
  return {main.resultMove, main.previousScore, main.completedDepth, threads_.nodesSearched(),
          main.rootMoves};
}

void Engine::resetScoreTrend() {
  waitForSearchFinished();
  threads_.mainThread()->scoreTrend.reset();
}

void Engine::setThreadCount(size_t count) {
  waitForSearchFinished();
  threads_.rebuild(std::max<size_t>(count, 1), threads_.multiPV());
}

void Engine::setMultiPV(size_t count) {
  // The count is read by the search thread until it is idle.
  waitForSearchFinished();
  threads_.setMultiPV(count);
}

void Engine::setCautionFactor(int factor) {
  waitForSearchFinished();
  threads_.setCautionFactor(factor);
}

uint64_t Engine::resizeTable(uint64_t bytes) {
  waitForSearchFinished();
  table_.resize(bytes);
  return uint64_t{table_.clusterCount()} * sizeof(TTCluster);
}

void Engine::planTable(uint64_t bytes) {
  waitForSearchFinished();
  table_.plan(bytes);
}

void Engine::planTableForMemoryLimit(int64_t limit, uint32_t boardCells) {
  planTable(tableRequestForMemoryLimit(limit, threads_.size(), boardCells));
}

void Engine::clearTable() {
  waitForSearchFinished();
  table_.clear();
}

void Engine::emptyWholeTable() {
  waitForSearchFinished();
  table_.applyPlan();
  table_.clear();
  table_.waitForPages();
}

}  // namespace tarvin
