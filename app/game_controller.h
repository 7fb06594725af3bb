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
#include "threads/search_controller.h"

namespace tarvin {

class Engine;

// One line taken from the input: the upper-cased text that commands are matched against, and the
// text with its letter case as received (for a file path); both trimmed of blanks.
struct InputLine {
  std::string text;
  std::string raw;
};

// Exactly one exists while the engine speaks the protocol; commands run on it one at a time on the
// command thread.
struct GameController {
  // A controller whose searches run on `engine`, which outlives it.
  explicit GameController(Engine& engine);
  ~GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  // The table and the search threads every command that searches uses.
  Engine& engine;

  // The current position: 20 x 20 at start, replaced whole by START, WSTART, RECTSTART, BOARD
  // and YXBOARD.
  std::unique_ptr<Board> board = std::make_unique<Board>(MaxBoardSide, MaxBoardSide);

  // The open position database (may be empty). The search thread merges its results into it
  // after a search while commands may already run: every use of `database` and `useDatabase`
  // outside a search's own set-up holds databaseMutex.
  std::unique_ptr<Database> database;
  std::mutex databaseMutex;

  // Lines waiting for the command loop; the input reader thread shares it.
  std::shared_ptr<InputQueue> input = std::make_shared<InputQueue>();

  // INFO settings; times in milliseconds.
  int32_t timeoutTurn = 0;
  uint32_t timeoutMatch = 0;
  int32_t timeLeft = 0;
  int32_t timeIncrement = 0;
  int64_t maxMemory = int64_t{1} << 30;
  // The table is sized from maxMemory (INFO MAX_MEMORY came after any explicit size).
  bool tableFromMemoryLimit = false;
  int32_t maxDepth = 28;
  uint64_t maxNodes = 0;  // 0 = no limit

  // The size used whenever the board is rebuilt.
  uint32_t boardWidth = 20;
  uint32_t boardHeight = 20;

  // INFO PARAMS: the 24 tuning bits and the eight field values at indices 1-8.
  std::bitset<24> paramBits;
  std::array<uint16_t, 9> paramValues{};

  // Raised by the command that starts a search before it returns, lowered when the search's move
  // is taken over (takeSearchResult), before the move line goes out; read by the command loop.
  // While it is raised only the commands allowed during a search run, and none of them replaces
  // or changes the board. Only the command thread writes the board: the searches play on copies.
  std::atomic<bool> searching{false};

  bool wrapperMode = false;
  bool showDetail = false;
  // Raised for good once an analysis GUI shows itself (INFO GUI_MODE, or a command only such a
  // GUI sends); it changes how moves are written and START's sizes read. Read by a running
  // search's output while commands may raise it.
  std::atomic<bool> guiMode{false};
  bool useDatabase = false;

  std::string databasePath;
  std::vector<Move> queryMoves;     // moves given to YXQUERYDATABASEALL
  std::vector<Move> blockedPoints;  // points given by YXBLOCK, passed to every search

  // How the searches this controller starts reach it: replies, the move, settings.
  std::unique_ptr<SearchController> searchLink;

  // Places a stone of the engine on an empty point of the board; otherwise replies
  // "ERROR my move [x,y]" and changes nothing.
  void putMyMove(int64_t x, int64_t y);
  // The same for an opponent's stone ("ERROR opponent's move [x,y]").
  void putOpponentMove(int64_t x, int64_t y);
  // The same for a blocked point, neither side's stone ("ERROR blocking move [x,y]").
  void placeWall(int64_t x, int64_t y);

  // Takes back the last stone when (x, y) holds it; with colour 1024 (the engine's) the side to
  // move is kept as it was, and `replyOk` answers "OK". Any other point (off the board, empty, an
  // earlier stone, a blocked point) is refused with "ERROR takeback move [x,y] = content".
  void takeBack(int64_t x, int64_t y, Move colour, bool replyOk);

  // A new empty board of the given size in place of the current one.
  void replaceBoard(uint32_t width, uint32_t height);

  // Reads a position for BOARD and YXBOARD: a new empty board of the current size, then lines
  // "x,y,who" (1 the engine, 2 the opponent, 3 a blocked point) until a line with DONE.
  void readPosition();

  // Starts a search from the current position with limits taken from the settings and returns
  // at once; the search hands its move back through the input queue (takeSearchResult).
  void think();

  // Takes over the move of a search that has ended, on the command thread: with `play` (a move
  // request) places it and replies it; in any case lowers `searching` first.
  void takeSearchResult(Move move, bool play);

  // Clears the main search thread's memory of the score trend (its alarm, the highest and the
  // last score seen) for a new game or position.
  void resetScoreTrend();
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
