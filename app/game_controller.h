// The protocol-side state: the position, the input queue, the INFO settings and the blocked points.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_queue.h"
#include "board/board.h"
#include "board/move.h"
#include "database/database.h"
#include "engine/search_controller.h"

namespace tarvin {

class Engine;

// One line taken from the input: the upper-cased text that commands are matched against, and the
// text with its letter case as received (for a file path); both trimmed of blanks.
struct InputLine {
  std::string text;
  std::string raw;
};

// The INFO settings a game is played under, as the manager last gave them; times in
// milliseconds.
struct GameSettings {
  int32_t timeoutTurn = 0;
  uint32_t timeoutMatch = 0;
  int32_t timeLeft = 0;
  int32_t timeIncrement = 0;
  int32_t maxDepth = 28;
  uint64_t maxNodes = 0;  // 0 = no limit
  // INFO PARAMS: the 24 tuning bits and the eight field values at indices 1-8.
  std::bitset<24> paramBits;
  std::array<uint16_t, 9> paramValues{};
  bool wrapperMode = false;
  bool showDetail = false;
};

// Exactly one exists while the engine speaks the protocol; commands run on it one at a time on the
// command thread. It keeps the game's state (the position, the settings, the database, the input)
// and reaches the searches only through its Engine.
class GameController {
 public:
  // A controller whose searches run on `engine`, which outlives it.
  explicit GameController(Engine& engine);
  ~GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  // The table and the search threads every command that searches uses.
  Engine& engine() { return engine_; }
  const Engine& engine() const { return engine_; }

  // --- The position ---
  // 20 x 20 at start, replaced whole by START, WSTART, RECTSTART, BOARD and YXBOARD. Only the
  // command thread reads or writes it: the searches play on copies.
  Board& board() { return *board_; }
  const Board& board() const { return *board_; }
  // Takes `position` as the current position; later boards are made at its size.
  void setPosition(std::unique_ptr<Board> position);
  // The size used whenever the board is rebuilt.
  uint32_t boardWidth() const { return boardWidth_; }
  uint32_t boardHeight() const { return boardHeight_; }
  void setBoardSize(uint32_t width, uint32_t height) {
    boardWidth_ = width;
    boardHeight_ = height;
  }

  // Places a stone of the engine on an empty point of the board; otherwise replies
  // "ERROR my move [x,y]" and changes nothing.
  void putMyMove(int64_t x, int64_t y);
  // The same for an opponent's stone ("ERROR opponent's move [x,y]").
  void putOpponentMove(int64_t x, int64_t y);
  // The same for a blocked point, neither side's stone ("ERROR blocking move [x,y]").
  void placeWall(int64_t x, int64_t y);

  // Takes back the last stone when (x, y) holds it; with the engine's colour the side to
  // move is kept as it was, and `replyOk` answers "OK". Any other point (off the board, empty, an
  // earlier stone, a blocked point) is refused with "ERROR takeback move [x,y] = content".
  void takeBack(int64_t x, int64_t y, Colour colour, bool replyOk);

  // A new empty board of the given size in place of the current one.
  void replaceBoard(uint32_t width, uint32_t height);
  // The same position on a new board, its stones and blocked points placed again in order: after
  // a change of rule, whose tables the old board's patterns no longer match.
  void rebuildBoard();

  // Reads a position for BOARD and YXBOARD: a new empty board of the current size, then lines
  // "x,y,who" (1 the engine, 2 the opponent, 3 a blocked point) until a line with DONE.
  void readPosition();

  // Points given by YXBLOCK, kept from every search.
  const std::vector<Move>& blockedPoints() const { return blockedPoints_; }
  void addBlockedPoint(Move point) { blockedPoints_.push_back(point); }
  void removeBlockedPoint(Move point);
  void clearBlockedPoints() { blockedPoints_.clear(); }

  // --- Settings ---
  const GameSettings& settings() const { return settings_; }
  void changeSettings(const GameSettings& settings) { settings_ = settings; }

  // Raised for good once an analysis GUI shows itself (INFO GUI_MODE, or a command only such a
  // GUI sends); it changes how moves are written and START's sizes read. Read by a running
  // search's output while commands may change it.
  bool guiMode() const { return guiMode_.load(); }
  void setGuiMode(bool on) { guiMode_.store(on); }

  // Whether INFO RULE chooses the rule: in a program started for freestyle or standard, which
  // plays whichever rule the manager names. The Caro program keeps its rule.
  bool followsRuleInfo() const { return followsRuleInfo_; }
  void setFollowsRuleInfo(bool on) { followsRuleInfo_ = on; }

  // --- Memory ---
  // The whole process's memory limit in bytes (INFO MAX_MEMORY).
  int64_t maxMemory() const { return maxMemory_; }
  // Takes a memory limit: from now on the table is sized to keep the process within it, on every
  // board size and thread count.
  void setMemoryLimit(int64_t bytes);
  // Makes a table of an explicit size now; it is no longer sized from the memory limit.
  void setTableSize(uint64_t bytes);
  // Sets the number of search threads; the table is planned again when their memory would break
  // the limit, or when it is sized from the limit.
  void setThreadCount(size_t count);

  // --- The position database ---
  // Keeps the commands and a finishing search apart: every use of database() and
  // usesDatabase() outside a search's own set-up holds this lock.
  std::unique_lock<std::mutex> lockDatabase() { return std::unique_lock(databaseMutex_); }
  // The open database (may be null), and whether the searches consult and update it.
  Database* database() { return database_.get(); }
  bool usesDatabase() const { return useDatabase_; }
  const std::string& databasePath() const { return databasePath_; }
  // Saves the database in use, if any, and takes `opened` (read from `path`) in its place.
  // The caller holds the lock.
  void replaceDatabase(std::unique_ptr<Database> opened, std::string path);
  // Switches the use of the database; switching it off saves it. The caller holds the lock.
  void setDatabaseUse(bool on);
  // Points given to YXQUERYDATABASEALL.
  const std::vector<Move>& queryMoves() const { return queryMoves_; }
  void setQueryMoves(std::vector<Move> moves) { queryMoves_ = std::move(moves); }

  // --- Input and searches ---
  // Lines waiting for the command loop; the input reader thread shares it.
  InputQueue& input() { return *input_; }
  std::shared_ptr<InputQueue> sharedInput() { return input_; }

  // Raised by the command that starts a search before it returns, lowered when the search's move
  // is taken over (takeSearchResult), before the move line goes out; read by the command loop.
  // While it is raised only the commands allowed during a search run, and none of them replaces
  // or changes the board.
  bool searching() const { return searching_.load(); }
  void setSearching(bool on) { searching_.store(on); }

  // How the searches this controller starts reach it: lines, the move, settings. Made on first
  // use; a test may put its own in place.
  SearchController& searchLink();
  void setSearchLink(std::unique_ptr<SearchController> link) { searchLink_ = std::move(link); }

  // Starts a search from the current position with limits taken from the settings and returns
  // at once; the search hands its move back through the input queue (takeSearchResult).
  void think();

  // Takes over the move of a search that has ended, on the command thread: with `play` (a move
  // request) places it and replies it; in any case lowers `searching` first.
  void takeSearchResult(Move move, bool play);

  // Clears the main search thread's memory of the score trend (its alarm, the highest and the
  // last score seen) for a new game or position.
  void resetScoreTrend();

 private:
  // Plans the largest table that keeps the process within the memory limit on this board.
  void planTableForMemoryLimit();

  Engine& engine_;
  std::unique_ptr<Board> board_ = std::make_unique<Board>(MaxBoardSide, MaxBoardSide);
  uint32_t boardWidth_ = 20;
  uint32_t boardHeight_ = 20;
  std::vector<Move> blockedPoints_;

  GameSettings settings_;
  std::atomic<bool> guiMode_{false};
  bool followsRuleInfo_ = false;

  int64_t maxMemory_ = int64_t{1} << 30;
  // The table is sized from maxMemory (INFO MAX_MEMORY came after any explicit size).
  bool tableFromMemoryLimit_ = false;

  std::unique_ptr<Database> database_;
  std::mutex databaseMutex_;
  bool useDatabase_ = false;
  std::string databasePath_;
  std::vector<Move> queryMoves_;

  std::shared_ptr<InputQueue> input_ = std::make_shared<InputQueue>();
  std::atomic<bool> searching_{false};
  std::unique_ptr<SearchController> searchLink_;
};

// Takes the oldest queued line (waiting for one), trims it, logs it as read and returns it both
// upper-cased and as received. Empty once the input has ended and the queue is drained.
std::optional<InputLine> nextInputLine(GameController& controller);

// As nextInputLine, giving the upper-cased text only.
std::optional<std::string> nextLine(GameController& controller);

// Appends a line to the input queue and wakes the command loop.
void queueLine(GameController& controller, std::string_view text);

// Waits until a search started by a command has finished by itself, and takes its move over.
void waitForSearchEnd(GameController& controller);

}  // namespace tarvin
