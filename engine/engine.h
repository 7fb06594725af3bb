// One engine's search machinery, made once at start-up: the transposition table and the pool of
// threads that search it, with the stop flag and the line count they share. The protocol side
// holds it and reaches every search through it: its settings, its table and the searches. Its
// insides (engine/engine_parts.h) are the engine's own: the protocol side sees this header, the
// positions and moves of board/, and nothing of the search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <memory>

#include "board/move.h"
#include "engine/search_limits.h"
#include "eval/evaluation_kind.h"

namespace tarvin {

struct Board;
class SearchController;
class Engine;

// A root move as a search left it: its score and its line, which starts with the move.
struct RootLine {
  int score = 0;
  std::vector<Move> pv;
};

// What a finished search found.
struct SearchOutcome {
  Move move = NoMove;              // the move chosen (point and colour), or none
  int score = 0;                   // its score, from the side to move's view
  int completedDepth = 0;          // the deepest iteration finished
  uint64_t nodes = 0;              // nodes searched by every thread
  std::vector<RootLine> rootMoves; // the root moves as the search left them, best first
};

// While one lives, the engine searches on its main thread alone (a result that must not depend
// on the thread count: the benchmark, swap2 decisions); the earlier count comes back after.
// Made and ended only while no search runs.
class OneThreadScope {
 public:
  explicit OneThreadScope(Engine& engine);
  ~OneThreadScope();
  OneThreadScope(const OneThreadScope&) = delete;
  OneThreadScope& operator=(const OneThreadScope&) = delete;

 private:
  Engine& engine_;
  size_t saved_;
};

class Engine {
 public:
  // An empty table (no memory of its own yet) and an empty pool: start-up sizes both.
  Engine();
  ~Engine();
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
  std::vector<Move> rootMoves(Board& position, const SearchLimits& limits,
                              SearchController* controller) const;
  // Forgets the scores of earlier searches that the time control weighs (a new game).
  void resetScoreTrend();
  // Waits until the search running now, if any, has ended on its own or been stopped.
  void waitForSearchFinished();
  // Asks the running search to stop at once; its move and replies follow as usual.
  void stop();
  // The longest a search under `limits` may take for a move of a game with `stones` stones,
  // `setUp` of them set up before the game went on, in ms (the time control's share for it).
  static int32_t longestMoveTime(SearchLimits limits, int stones, int setUp);

  // --- Settings, each taken once no search runs ---
  // The number of search threads (at least one).
  void setThreadCount(size_t count);
  size_t threadCount() const;
  // The most search threads an engine ever has (a larger count asked for is cut to it), and the
  // most it has on this machine: its hardware threads, at least 1, at most that limit.
  static size_t threadCapacityLimit();
  static size_t threadCapacity();
  // The number of best lines a search works out and reports.
  void setMultiPV(size_t count);
  size_t multiPV() const;
  // How cautiously the search reduces late moves, from 0 to 4; any other factor gives the
  // default one.
  void setCautionFactor(int64_t factor);
  // The evaluation the searches use.
  void setEvaluation(EvaluationKind evaluation);
  EvaluationKind evaluation() const;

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
  uint64_t plannedTableBytes() const;
  // Receives a line of text whenever the table could not get the size it was asked for.
  void setTableLogger(std::function<void(const std::string&)> logger);
  // Empties the table (waiting for a running search first); its fresh pages come in meanwhile.
  void clearTable();
  // Makes the planned table if one is planned, empties it and waits until every page is in: the
  // searches after start from the same whole, empty table at every run (the benchmark's).
  void emptyWholeTable();


 private:
  friend class OneThreadScope;
  // Tests, benchmarks and fuzz targets that set up or read the table and the threads directly.
  friend struct EngineTestAccess;

  // The table and the thread pool (engine/engine_parts.h).
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// What an engine of `threadCount` search threads holds beside its transposition table when it
// plays on a board of `boardCells` points, in bytes.
uint64_t memoryBesideTable(size_t threadCount, uint32_t boardCells);

// The byte count to size the transposition table with under a whole-process memory limit: the
// limit itself as usual, or less when the rest of an engine of threadCount search threads, playing
// on a board of boardCells points, would not fit beside that table.
uint64_t tableRequestForMemoryLimit(int64_t limit, size_t threadCount, uint32_t boardCells);

}  // namespace tarvin
