// One engine's search machinery, made once at start-up: the transposition table and the pool of
// threads that search it, with the stop flag and the line count they share. The protocol side
// holds it and reaches every search through it: its settings, its table and the searches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/move.h"
#include "search/root_move.h"
#include "search/tt.h"
#include "threads/search_limits.h"
#include "threads/thread_pool.h"

namespace tarvin {

struct Board;
class SearchController;

// What a finished search found.
struct SearchOutcome {
  Move move = NoMove;              // the move chosen (point and colour), or none
  int score = 0;                   // its score, from the side to move's view
  int completedDepth = 0;          // the deepest iteration finished
  uint64_t nodes = 0;              // nodes searched by every thread
  std::vector<RootMove> rootMoves; // the root moves as the search left them, best first
};

class Engine {
 public:
  // An empty table (no memory of its own yet) and an empty pool: start-up sizes both.
  Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- Searches ---
  // Starts a search of `position` within `limits` and returns at once; the controller, when
  // given, hears its lines and takes its move, and with sendMoveReply the move is replied.
  void startSearch(Board& position, const SearchLimits& limits, SearchController* controller,
                   bool sendMoveReply);
  // Waits for the search running now, if any, and tells what the last search found.
  SearchOutcome lastSearch();
  // The moves a search of `position` within `limits` would start from, with the known results
  // (decided positions, and the controller's database when it gives one) already scored and only
  // the best known ones kept. The position is given back unchanged.
  std::vector<RootMove> rootMoves(Board& position, const SearchLimits& limits,
                                  SearchController* controller) const;
  // Forgets the scores of earlier searches that the time control weighs (a new game).
  void resetScoreTrend();
  // Searches run on one thread while the scope lives (a result that must not depend on the
  // thread count); the threads come back after.
  OneThreadScope oneThread() { return OneThreadScope(threads_); }
  // Waits until the search running now, if any, has ended on its own or been stopped.
  void waitForSearchFinished() {
    if (threads_.size() > 0) threads_.mainThread()->waitForSearchFinished();
  }
  // Asks the running search to stop at once; its move and replies follow as usual.
  void stop() { threads_.stop() = true; }

  // --- Settings, each taken once no search runs ---
  // The number of search threads (at least one).
  void setThreadCount(size_t count);
  size_t threadCount() const { return threads_.size(); }
  // The number of best lines a search works out and reports.
  void setMultiPV(size_t count);
  size_t multiPV() const { return threads_.multiPV(); }
  // How cautiously the search reduces late moves (0-4).
  void setCautionFactor(int factor);
  // The evaluation the searches use.
  void setEvaluation(EvaluationKind evaluation) { threads_.setEvaluation(evaluation); }
  EvaluationKind evaluation() const { return threads_.evaluation(); }

  // --- The transposition table ---
  // Makes a table of the largest power-of-two size below `bytes` at once (see
  // TranspositionTable::resize), and returns its size in bytes.
  uint64_t resizeTable(uint64_t bytes);
  // Plans a table of that size, made when the next search starts.
  void planTable(uint64_t bytes);
  // Plans the largest table that keeps the whole process within `limit` bytes, with what the
  // rest of the engine holds on a board of `boardCells` points; made when the next search
  // starts, so nothing beyond the limit is ever held.
  void planTableForMemoryLimit(int64_t limit, uint32_t boardCells);
  // Bytes of the table as it is, or as it will be once its plan is made.
  uint64_t plannedTableBytes() const { return table_.plannedBytes(); }
  // Receives a line of text whenever the table could not get the size it was asked for.
  void setTableLogger(std::function<void(const std::string&)> logger) {
    table_.setLogger(std::move(logger));
  }
  // Empties the table (waiting for a running search first); its fresh pages come in meanwhile.
  void clearTable();
  // Makes the planned table if one is planned, empties it and waits until every page is in: the
  // searches after start from the same whole, empty table at every run (the benchmark's).
  void emptyWholeTable();

  TranspositionTable& table() { return table_; }
  ThreadPool& threads() { return threads_; }

 private:
  // Declared first: the threads search the table until the pool has ended them.
  TranspositionTable table_;
  ThreadPool threads_{table_};
};

// What an engine of `threadCount` search threads holds beside its transposition table when it
// plays on a board of `boardCells` points, in bytes.
uint64_t memoryBesideTable(size_t threadCount, uint32_t boardCells);

// The byte count to size the transposition table with under a whole-process memory limit: the
// limit itself as usual, or less when the rest of an engine of threadCount search threads, playing
// on a board of boardCells points, would not fit beside that table.
uint64_t tableRequestForMemoryLimit(int64_t limit, size_t threadCount, uint32_t boardCells);

}  // namespace tarvin
