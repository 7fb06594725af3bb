// The game commands: ABOUT, END, START and its kin, RESTART, BEGIN, TURN, BOARD and the rest.
#include "app/game_commands.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "app/game_controller.h"
#include "app/output.h"
#include "app/point_text.h"
#include "app/version.h"
#include "board/pattern_table.h"
#include "engine/engine.h"

namespace tarvin {

namespace {

// Turns each game command into calls on the GameController; the handlers share one signature and
// keep no state of their own. Commands that take a size check both sides first, so a refused size
// leaves the current board in place. BEGIN, TURN and BOARD prepare the position before think(),
// which returns at once, so the engine's move is replied later, when the search hands it back.
constexpr bool isBoardSide(int64_t n) { return n >= MinBoardSide && n <= MaxBoardSide; }

// Makes the new board size the current one and builds an empty board of it.
void startBoard(GameController& controller, int64_t width, int64_t height) {
  // The stored size comes first because the board is built from it; readPosition uses the same two
  // values later. The casts rely on the caller having checked both sides with isBoardSide.
  controller.setBoardSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  controller.replaceBoard(controller.boardWidth(), controller.boardHeight());
}

// START and WSTART. A GUI may separate numbers with spaces and give two, the height first.
void startFromSize(GameController& controller, std::string_view argument, bool replySquare) {
  const bool gui = controller.guiMode();
  std::vector<int64_t> numbers = splitNumbers(argument, gui ? " ," : ",");
  if (numbers.size() == 1 && isBoardSide(numbers[0])) {
    startBoard(controller, numbers[0], numbers[0]);
    if (replySquare) reply("OK");
  } else if (gui && numbers.size() == 2 && isBoardSide(numbers[0]) && isBoardSide(numbers[1])) {
    // From a GUI "15,20" makes a board 20 wide and 15 high. This branch answers OK for WSTART too,
    // as replySquare counts only for one number.
    startBoard(controller, numbers[1], numbers[0]);
    reply("OK");
  } else {
    reply("ERROR size of the board");
  }
}

}  // namespace

void handleAbout(GameController& controller, std::string_view, std::string_view) {
  reply(aboutText(controller.engine().evaluation(), patternRule()));
}

void handleEnd(GameController& controller, std::string_view, std::string_view) {
  // The wait also takes the search's move over, so END is reported after that.
  waitForSearchEnd(controller);
  if (controller.settings().wrapperMode) message("END");
}

void handleWrapper(GameController& controller, std::string_view, std::string_view) {
  // changeSettings replaces the whole struct, so the change starts from a copy to keep the INFO
  // values already given.
  GameSettings settings = controller.settings();
  settings.wrapperMode = true;
  controller.changeSettings(settings);
}

void handleStart(GameController& controller, std::string_view argument, std::string_view) {
  startFromSize(controller, argument, true);
}

void handleWStart(GameController& controller, std::string_view argument, std::string_view) {
  startFromSize(controller, argument, false);
}

void handleRectStart(GameController& controller, std::string_view argument, std::string_view) {
  std::vector<int64_t> numbers = splitNumbers(argument, ",");
  if (numbers.size() != 2 || !isBoardSide(numbers[0]) || !isBoardSide(numbers[1])) {
    reply("ERROR size of the board");
    return;
  }
  // Width comes first here, the reverse of a GUI's START.
  startBoard(controller, numbers[0], numbers[1]);
  reply("OK");
}

void handleRestart(GameController& controller, std::string_view, std::string_view) {
  controller.board().reset();
  controller.resetScoreTrend();
  reply("OK");
}

void handleBegin(GameController& controller, std::string_view, std::string_view) {
  // The stones on the board are left alone; only the side that moves first is set.
  controller.board().setFirstMover(Colour::One);
  controller.resetScoreTrend();
  controller.think();
}

void handleTurn(GameController& controller, std::string_view argument, std::string_view) {
  if (std::optional<Coordinates> point = readCoordinates(controller, argument))
    controller.putOpponentMove(point->x, point->y);
  // The score trend is not reset, so it carries over from one turn to the next.
  controller.think();
}

void handlePlay(GameController& controller, std::string_view argument, std::string_view) {
  if (std::optional<Coordinates> point = readCoordinates(controller, argument))
    controller.putMyMove(point->x, point->y);
}

void handleTakeback(GameController& controller, std::string_view argument, std::string_view) {
  if (std::optional<Coordinates> point = readCoordinates(controller, argument))
    controller.takeBack(point->x, point->y, Colour::One, true);
}

void handleBoard(GameController& controller, std::string_view, std::string_view) {
  // The position's lines are taken from the input queue inside this call, which also puts a new
  // board in place; extendArea must follow it to act on that board. A malformed line ends the
  // reading too, and the search then starts from what was placed so far.
  controller.readPosition();
  controller.resetScoreTrend();
  controller.board().extendArea();
  controller.think();
}

void handleYxBoard(GameController& controller, std::string_view, std::string_view) {
  // The command table has already marked the GUI on the old board; the new board takes it over.
  controller.readPosition();
  controller.resetScoreTrend();
  controller.board().extendArea();
}

}  // namespace tarvin
