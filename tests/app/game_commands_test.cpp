// Tests of the game commands' replies and the boards they set up.
#include "app/game_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "app/game_controller.h"
#include "session.h"
#include "support/diagram.h"
#include "search_environment.h"

namespace tarvin {
namespace {

using testing::runSession;

// The rows of a drawn board, each trimmed, without empty lines: the form renderDiagram writes.
std::string drawing(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos) continue;
    out += line.substr(begin, line.find_last_not_of(" \t") + 1 - begin) + "\n";
  }
  return out;
}

template <typename T, typename U>
void expectGiven(const std::optional<T>& expected, const U& actual) {
  if (expected) {
    EXPECT_EQ(actual, *expected);
  }
}

struct GameCase {
  std::string input;
  std::string replies;
  bool gui = false;  // an analysis GUI drives the engine from the start
  // The board afterwards, where it matters.
  std::optional<uint32_t> width = {}, height = {};
  std::optional<int32_t> guiMode = {};
  std::string drawn = {};
  std::optional<Colour> firstMover = {};
  std::optional<uint64_t> setupCount = {};
  std::optional<int> sideToMove = {};
};

TEST(GameCommands, ReplyAndSetUpTheBoard) {
  const GameCase cases[] = {
      // Board sizes run from 5 to 20; a refused size keeps the board.
      {.input = "START 4\nSTART 21\n",
       .replies = "ERROR size of the board\nERROR size of the board\n",
       .width = 20, .height = 20},
      {.input = "START 7\nSTART 20\n", .replies = "OK\nOK\n", .width = 20, .height = 20},
      {.input = "START 15,20\nSTART\nSTART x\n",
       .replies = "ERROR size of the board\nERROR size of the board\nERROR size of the board\n",
       .width = 20},
      // A GUI may give two numbers, height first; otherwise the space ends the first number.
      {.input = "START 15 20\n", .replies = "OK\n", .gui = true,
       .width = 20, .height = 15, .guiMode = 1},
      {.input = "START 15 20\n", .replies = "OK\n", .width = 15, .height = 15, .guiMode = 0},
      {.input = "START 15 20 5\nSTART 15 4\n",
       .replies = "ERROR size of the board\nERROR size of the board\n", .gui = true, .width = 20},
      {.input = "WSTART 15\n", .replies = "", .width = 15, .height = 15},
      {.input = "WSTART 15 20\n", .replies = "OK\n", .gui = true, .width = 20, .height = 15},
      // RECTSTART is width,height for everybody.
      {.input = "RECTSTART 15,20\n", .replies = "OK\n", .gui = true,
       .width = 15, .height = 20, .guiMode = 1},
      {.input = "RECTSTART 15,4\nRECTSTART 15\nRECTSTART 15,20,5\nRECTSTART 15 20\n",
       .replies = "ERROR size of the board\nERROR size of the board\n"
                  "ERROR size of the board\nERROR size of the board\n",
       .width = 20, .height = 20},
      // A new board keeps nothing but the GUI mark.
      {.input = "START 5\nPLAY 1,1\nSTART 5\n", .replies = "OK\nOK\n", .gui = true,
       .guiMode = 1, .drawn = ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .",
       .firstMover = Colour::One, .sideToMove = 1},

      // TURN and PLAY place stones silently; TURN then thinks even after a refused point.
      {.input = "TURN 20,0\n", .replies = "ERROR bad coordinates\n"},
      {.input = "START 5\nTURN 1,2\nTURN 1,2\nPLAY 1,2\nPLAY 3,0\n",
       .replies = "OK\nERROR opponent's move [1,2]\nERROR my move [1,2]\n", .drawn = R"(
           . . . X .
           . . . . .
           . O . . .
           . . . . .
           . . . . .)",
       .sideToMove = 0},
      {.input = "START 5\nPLAY 5,0\nPLAY 0,-1\n",
       .replies = "OK\nERROR bad coordinates\nERROR bad coordinates\n"},

      // TAKEBACK takes back the last stone only.
      {.input = "START 5\nTAKEBACK 3,3\n", .replies = "OK\nERROR takeback move [3,3] = 0\n"},
      {.input = "START 5\nTURN 1,1\nPLAY 2,2\nTAKEBACK 1,1\n",
       .replies = "OK\nERROR takeback move [1,1] = 2048\n", .drawn = R"(
           . . . . .
           . O . . .
           . . X . .
           . . . . .
           . . . . .)",
       .sideToMove = 0},
      // For the engine's colour the side to move stays as it was.
      {.input = "START 5\nTURN 1,1\nPLAY 2,2\nTAKEBACK 2,2\nTAKEBACK 1,1\n",
       .replies = "OK\nOK\nOK\n", .drawn = ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .",
       .sideToMove = 0},
      {.input = "START 5\nBOARD\n1,1,1\n2,2,3\nDONE\nTAKEBACK 2,2\n",
       .replies = "OK\nERROR takeback move [2,2] = 3072\n", .drawn = R"(
           . . . . .
           . X . . .
           . . # . .
           . . . . .
           . . . . .)"},

      // BOARD: a whole position on a new board of the current size, the engine to move.
      {.input = "START 5\nPLAY 1,1\nBOARD\nDONE\n", .replies = "OK\n", .gui = true,
       .width = 5, .height = 5, .guiMode = 1,
       .drawn = ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .",
       .firstMover = Colour::One, .setupCount = 0, .sideToMove = 1},
      {.input = "START 5\nBOARD\n0,0,3\n1,1,2\n2,1,1\nDONE\n", .replies = "OK\n", .drawn = R"(
           # . . . .
           . O X . .
           . . . . .
           . . . . .
           . . . . .)",
       .firstMover = Colour::Two, .sideToMove = 1},
      // Refused stones are answered one by one and reading goes on.
      {.input = "START 5\nBOARD\n1,1,1\n1,1,2\n5,0,2\n0,-1,3\n0,0,1\nDONE\n",
       .replies = "OK\nERROR opponent's move [1,1]\nERROR opponent's move [5,0]\n"
                  "ERROR blocking move [0,-1]\n",
       .drawn = R"(
           X . . . .
           . X . . .
           . . . . .
           . . . . .
           . . . . .)",
       .firstMover = Colour::One},
      // An unknown owner ends the position; the rest of it is read as commands.
      {.input = "START 5\nBOARD\n1,1,2\n7,7,5\nDONE\n", .replies = "OK\nUNKNOWN DONE\n",
       .drawn = ". . . . .\n. O . . .\n. . . . .\n. . . . .\n. . . . .", .firstMover = Colour::Two},
      // A line that is no stone ends the position too, with an error.
      {.input = "START 5\nBOARD\n1,1,1\n2,2\n3,3,2\nDONE\n",
       .replies = "OK\nERROR x,y,who or DONE expected after BOARD\nUNKNOWN 3,3,2\nUNKNOWN DONE\n",
       .drawn = ". . . . .\n. X . . .\n. . . . .\n. . . . .\n. . . . .", .setupCount = 1},
      // The end of input ends the position, keeping the stones read.
      {.input = "START 5\nBOARD\n1,1,1\n", .replies = "OK\n",
       .drawn = ". . . . .\n. X . . .\n. . . . .\n. . . . .\n. . . . ."},
      // YXBOARD reads the same way, silently, and marks the GUI.
      {.input = "START 5\nYXBOARD\n2,2,2\n1,1,1\nDONE\n", .replies = "OK\n", .guiMode = 1,
       .drawn = ". . . . .\n. X . . .\n. . O . .\n. . . . .\n. . . . .",
       .firstMover = Colour::Two, .sideToMove = 1},

      // RESTART empties the board in place; BEGIN makes the engine the first mover.
      {.input = "START 5\nBOARD\n1,1,2\nDONE\nRESTART\n", .replies = "OK\nOK\n", .gui = true,
       .width = 5, .height = 5, .guiMode = 1,
       .drawn = ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .", .firstMover = Colour::One},
      {.input = "START 5\nBOARD\n1,1,2\nDONE\nBEGIN\n", .replies = "OK\n", .firstMover = Colour::One},
  };
  for (const GameCase& c : cases) {
    SCOPED_TRACE(c.input);
    GameController controller(testing::testEngine());
    controller.setGuiMode(c.gui);
    testing::muteSearches(controller);
    EXPECT_EQ(runSession(controller, c.input), c.replies);
    const Board& board = controller.board();
    expectGiven(c.width, board.width());
    expectGiven(c.height, board.height());
    // Later boards are built at the size of the board in place.
    EXPECT_EQ(controller.boardWidth(), board.width());
    EXPECT_EQ(controller.boardHeight(), board.height());
    expectGiven(c.guiMode, controller.guiMode() ? 1 : 0);
    if (!c.drawn.empty()) {
      EXPECT_EQ(renderDiagram(board), drawing(c.drawn));
    }
    expectGiven(c.firstMover, board.firstMover());
    expectGiven(c.setupCount, board.setupCount());
    expectGiven(c.sideToMove, board.toMove() == Colour::One ? 1 : 0);
  }
}

TEST(GameCommands, BoardMarksTheAreaAroundTheStonesAndTheCentre) {
  GameController controller(testing::testEngine());
  testing::muteSearches(controller);
  runSession(controller, "START 9\nBOARD\n0,1,1\nDONE\n");
  const uint32_t* area = controller.board().area();
  // Every point of the rectangle from the stone to the centre (4, 4) is a candidate.
  for (int x = 0; x <= 4; ++x)
    for (int y = 1; y <= 4; ++y)
      EXPECT_TRUE(area[x + 3] >> (y + 3) & 1) << x << "," << y;
}

}  // namespace
}  // namespace tarvin
