// Handlers of the basic game commands.
#pragma once

#include <string_view>

namespace tarvin {

class GameController;

// ABOUT: the identification line (name, version, build, variant, author, country).
void handleAbout(GameController& controller, std::string_view argument, std::string_view line);

// END: waits for a running search to finish by itself; says "MESSAGE END" to a wrapper.
void handleEnd(GameController& controller, std::string_view argument, std::string_view line);

// WRAPPER: a wrapper program sits between the manager and the engine.
void handleWrapper(GameController& controller, std::string_view argument, std::string_view line);

// START n: a new empty n x n board, answered "OK". For a GUI also START height width.
void handleStart(GameController& controller, std::string_view argument, std::string_view line);

// WSTART: as START, silent for a square board.
void handleWStart(GameController& controller, std::string_view argument, std::string_view line);

// RECTSTART width,height: a new empty board of that size, answered "OK".
void handleRectStart(GameController& controller, std::string_view argument, std::string_view line);

// RESTART: empties the board, keeping its size; answered "OK".
void handleRestart(GameController& controller, std::string_view argument, std::string_view line);

// BEGIN: the engine plays the first move.
void handleBegin(GameController& controller, std::string_view argument, std::string_view line);

// TURN x,y: the opponent's stone, then the engine thinks (also after a refused point).
void handleTurn(GameController& controller, std::string_view argument, std::string_view line);

// PLAY x,y: places one of the engine's stones, silently.
void handlePlay(GameController& controller, std::string_view argument, std::string_view line);

// TAKEBACK x,y: takes back the last stone, answered "OK".
void handleTakeback(GameController& controller, std::string_view argument, std::string_view line);

// BOARD: reads a whole position, then the engine thinks.
void handleBoard(GameController& controller, std::string_view argument, std::string_view line);

// YXBOARD: reads a whole position for a GUI; no search and no reply.
void handleYxBoard(GameController& controller, std::string_view argument, std::string_view line);

}  // namespace tarvin
