// The Engine's operations: searches, settings and the table, each on the parts it holds.
#include "engine/engine.h"

#include <algorithm>

#include "board/pattern_table.h"
#include "board/rules.h"
#include "engine/engine_parts.h"
#include "engine/main_thread.h"
#include "engine/start_thinking.h"
#include "engine/time_manager.h"
#include "search/reductions.h"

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

Engine::Engine() : parts_(std::make_unique<Parts>()) {}
Engine::~Engine() = default;

OneThreadScope::OneThreadScope(Engine& engine) : engine_(engine), saved_(engine.threadCount()) {
  ThreadPool& pool = engine_.parts_->threads;
  if (saved_ > 1) pool.rebuild(1, pool.multiPV());
}

OneThreadScope::~OneThreadScope() {
  ThreadPool& pool = engine_.parts_->threads;
  if (saved_ > 1) pool.rebuild(saved_, pool.multiPV());
}

void Engine::startSearch(Board& position, const SearchLimits& limits,
                         SearchController* controller, bool sendMoveReply) {
  StartThinking(parts_->threads, position, limits, controller, sendMoveReply);
}

std::vector<Move> Engine::rootMoves(Board& position, const SearchLimits& limits,
                                    SearchController* controller) const {
  std::vector<RootMove> moves = rootMoveList(position, limits);
  if (!moves.empty() && forcedResult(position) == 0) refineRootMoves(position, moves, controller);
  std::vector<Move> points;
  for (const RootMove& rm : moves) points.push_back(rm.pv[0]);
  return points;
}

SearchOutcome Engine::lastSearch() {
  waitForSearchFinished();
  const ThreadPool& threads = parts_->threads;
  const MainThread& main = *threads.mainThread();
  SearchOutcome outcome{main.resultMove, main.previousScore, main.completedDepth,
                        threads.nodesSearched(), {}};
  for (const RootMove& rm : main.rootMoves) outcome.rootMoves.push_back({rm.score, rm.pv});
  return outcome;
}

void Engine::resetScoreTrend() {
  waitForSearchFinished();
  parts_->threads.mainThread()->scoreTrend.reset();
}

void Engine::waitForSearchFinished() {
  if (parts_->threads.size() > 0) parts_->threads.mainThread()->waitForSearchFinished();
}

void Engine::stop() { parts_->threads.stop() = true; }

int32_t Engine::longestMoveTime(SearchLimits limits, int stones, int setUp) {
  TimeManager budget;
  budget.init(limits, stones, setUp);
  return budget.maximumTime;
}

void Engine::setThreadCount(size_t count) {
  waitForSearchFinished();
  parts_->threads.rebuild(std::max<size_t>(count, 1), parts_->threads.multiPV());
}

size_t Engine::threadCount() const { return parts_->threads.size(); }

size_t Engine::threadCapacityLimit() { return ThreadCapacity; }

size_t Engine::threadCapacity() { return machineThreadCapacity(); }

void Engine::setMultiPV(size_t count) {
  // The count is read by the search thread until it is idle.
  waitForSearchFinished();
  parts_->threads.setMultiPV(count);
}

size_t Engine::multiPV() const { return parts_->threads.multiPV(); }

void Engine::setCautionFactor(int64_t factor) {
  waitForSearchFinished();
  parts_->threads.setCautionFactor(factor >= 0 && factor <= MaxCautionFactor
                                       ? static_cast<int>(factor)
                                       : DefaultCautionFactor);
}

void Engine::setEvaluation(EvaluationKind evaluation) {
  // The evaluation and its search parameters are read by the search threads until they are idle.
  waitForSearchFinished();
  parts_->threads.setEvaluation(evaluation);
}

EvaluationKind Engine::evaluation() const { return parts_->threads.evaluation(); }

uint64_t Engine::resizeTable(uint64_t bytes) {
  waitForSearchFinished();
  TranspositionTable& table = parts_->table;
  table.resize(bytes);
  return uint64_t{table.clusterCount()} * sizeof(TTCluster);
}

void Engine::planTable(uint64_t bytes) {
  waitForSearchFinished();
  parts_->table.plan(bytes);
}

void Engine::planTableForMemoryLimit(int64_t limit, uint32_t boardCells) {
  planTable(tableRequestForMemoryLimit(limit, parts_->threads.size(), boardCells));
}

uint64_t Engine::plannedTableBytes() const { return parts_->table.plannedBytes(); }

void Engine::setTableLogger(std::function<void(const std::string&)> logger) {
  parts_->table.setLogger(std::move(logger));
}

void Engine::clearTable() {
  waitForSearchFinished();
  parts_->table.clear();
}

void Engine::emptyWholeTable() {
  waitForSearchFinished();
  parts_->table.applyPlan();
  parts_->table.clear();
  parts_->table.waitForPages();
}

}  // namespace tarvin
