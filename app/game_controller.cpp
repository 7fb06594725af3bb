// The protocol side's state and the operations its handlers share.
#include "app/game_controller.h"

#include <algorithm>

#include "app/database_commands.h"
#include "app/output.h"
#include "app/point_text.h"
#include "app/text.h"
#include "engine/engine.h"

namespace tarvin {

GameController::GameController(Engine& searchEngine) : engine_(searchEngine) {}

GameController::~GameController() {
  // A reader still running stops at its next empty line or after its next queued line.
  input_->requestStop();
  // A search this controller started reports to it until its very end.
  if (searchLink_) waitForSearchEnd(*this);
  // Then the database, with whatever that search merged into it, is saved.
  closeDatabase(*this);
}

std::optional<InputLine> nextInputLine(GameController& controller) {
  std::optional<std::string> taken = controller.input().take();
  if (!taken) return std::nullopt;
  std::string_view trimmed = trimBlanks(*taken);
  InputLine line{upperCase(trimmed), std::string(trimmed)};
  logTagged("<-", line.text);
  return line;
}

std::optional<std::string> nextLine(GameController& controller) {
  std::optional<InputLine> line = nextInputLine(controller);
  if (!line) return std::nullopt;
  return std::move(line->text);
}

void queueLine(GameController& controller, std::string_view text) { controller.input().push(text); }

namespace {

// Places a move with its content when the point lies on the board and is empty; otherwise replies
// the error text with the point as given.
void putMove(Board& board, int64_t x, int64_t y, Content content, std::string_view errorText) {
  if (x < 0 || y < 0 || x >= board.width() || y >= board.height() ||
      !board.isEmpty(pointIndex(static_cast<int>(x), static_cast<int>(y)))) {
    replyPointError(errorText, x, y);
    return;
  }
  board.makeMove(Move::at(static_cast<int>(x), static_cast<int>(y), content));
}

}  // namespace

void GameController::putMyMove(int64_t x, int64_t y) {
  putMove(*board_, x, y, Content::Colour1, "ERROR my move [");
}

void GameController::putOpponentMove(int64_t x, int64_t y) {
  putMove(*board_, x, y, Content::Colour2, "ERROR opponent's move [");
}

void GameController::placeWall(int64_t x, int64_t y) {
  putMove(*board_, x, y, Content::Block, "ERROR blocking move [");
}

void GameController::takeBack(int64_t x, int64_t y, Colour colour, bool replyOk) {
  Board& b = *board_;
  const bool onBoard = x >= 0 && y >= 0 && x < b.width() && y < b.height();
  const int point = onBoard ? pointIndex(static_cast<int>(x), static_cast<int>(y)) : 0;
  const Content content = onBoard ? b.cell(point) : Content::Empty;
  // The board takes moves back in the order they were made, and never a blocked point: only the
  // stone played last can go.
  const bool lastStone = (content == Content::Colour1 || content == Content::Colour2) &&
                         b.moves().back().point() == point;
  if (!lastStone) {
    replyTakebackError(x, y, content);
    return;
  }
  b.undoMove(Move::stone(colour, point));
  // For the engine's colour the side to move ends as it was before the take-back.
  if (colour == Colour::One) b.passTurn();
  if (replyOk) reply("OK");
}

void GameController::replaceBoard(uint32_t width, uint32_t height) {
  const bool resized = board_->width() != width || board_->height() != height;
  board_ = std::make_unique<Board>(static_cast<int>(width), static_cast<int>(height));
  // A board of another size holds another amount of memory: the table under a memory limit
  // is sized for it.
  if (resized && tableFromMemoryLimit_) planTableForMemoryLimit();
}

void GameController::rebuildBoard() {
  auto rebuilt = std::make_unique<Board>(static_cast<int>(board_->width()),
                                         static_cast<int>(board_->height()));
  rebuilt->setFirstMover(board_->firstMover());
  const std::span<const Move> moves = board_->moves();
  for (size_t k = 0; k < moves.size(); ++k) {
    if (k == board_->setupCount()) rebuilt->markSetUp();
    rebuilt->makeMove(moves[k]);
  }
  if (moves.size() == board_->setupCount()) rebuilt->markSetUp();
  rebuilt->setToMove(board_->toMove());
  board_ = std::move(rebuilt);
}

void GameController::setPosition(std::unique_ptr<Board> position) {
  board_ = std::move(position);
  setBoardSize(board_->width(), board_->height());
}

void GameController::removeBlockedPoint(Move point) {
  std::erase_if(blockedPoints_,
                [point](Move blocked) { return blocked == point; });
}

void GameController::planTableForMemoryLimit() {
  engine_.planTableForMemoryLimit(maxMemory_, board_->width() * board_->height());
}

void GameController::setMemoryLimit(int64_t bytes) {
  maxMemory_ = bytes;
  tableFromMemoryLimit_ = true;
  planTableForMemoryLimit();
}

void GameController::setTableSize(uint64_t bytes) {
  engine_.resizeTable(bytes);
  tableFromMemoryLimit_ = false;
}

void GameController::setThreadCount(size_t count) {
  engine_.setThreadCount(count);
  // The memory limit covers the new threads' boards and statistics too.
  if (tableFromMemoryLimit_ ||
      engine_.plannedTableBytes() +
              memoryBesideTable(engine_.threadCount(), board_->width() * board_->height()) >
          static_cast<uint64_t>(maxMemory_))
    planTableForMemoryLimit();
}

void GameController::replaceDatabase(std::unique_ptr<Database> opened, std::string path) {
  databasePath_ = std::move(path);
  if (database_) database_->saveIfConsistent();
  database_ = std::move(opened);
}

void GameController::setDatabaseUse(bool on) {
  useDatabase_ = on;
  if (!on && database_) database_->saveIfConsistent();
}

void GameController::readPosition() {
  replaceBoard(boardWidth_, boardHeight_);
  bool stoneSeen = false;
  // The end of input also ends the position, keeping what was read.
  while (std::optional<std::string> line = nextLine(*this)) {
    if (line->find("DONE") != std::string::npos) {
      if (!stoneSeen) {
        board_->setFirstMover(Colour::One);
        board_->markSetUp();
      }
      board_->setToMove(Colour::One);
      return;
    }
    std::vector<int64_t> numbers = splitNumbers(*line, ",");
    if (numbers.size() != 3) {
      reply("ERROR x,y,who or DONE expected after BOARD");
      board_->markSetUp();
      return;
    }
    const int64_t x = numbers[0], y = numbers[1], who = numbers[2];
    if (who == 1 || who == 2) {
      // The side of the first stone is the side that moved first.
      if (!stoneSeen) board_->setFirstMover(who == 1 ? Colour::One : Colour::Two);
      stoneSeen = true;
      if (who == 1)
        putMyMove(x, y);
      else
        putOpponentMove(x, y);
    } else if (who == 3) {
      placeWall(x, y);
    } else {
      // An unknown owner ends the position here; the lines after it are read as commands.
      return;
    }
  }
}

}  // namespace tarvin
