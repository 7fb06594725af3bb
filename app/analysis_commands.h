// The analysis extensions an analysis GUI sends besides the basic protocol: blocked points,
// multi-line analysis, the table, forbidden points, engine limits, stopping and the result.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tarvin {

class GameController;

// Reads "x,y" lines up to one containing DONE, handing on each point whose coordinates fit a
// point code (0-31 each; others are skipped, so they cannot stand for another point). A line
// without exactly two numbers is answered with errorText and ends the list; returns false then.
bool readPointLines(GameController& controller, const std::function<void(int x, int y)>& onPoint,
                    std::string_view errorText);

// YXBLOCK: the points that follow are blocked for every later search.
void handleYxBlock(GameController& controller, std::string_view argument, std::string_view line);
// YXBLOCKUNDO: every entry of the points that follow is unblocked.
void handleYxBlockUndo(GameController& controller, std::string_view argument,
                       std::string_view line);
// YXBLOCKRESET: no point is blocked any more.
void handleYxBlockReset(GameController& controller, std::string_view argument,
                        std::string_view line);
// YXNBEST n: later searches work out n lines; then searches the current position.
void handleYxNBest(GameController& controller, std::string_view argument, std::string_view line);
// YXHASHCLEAR: empties the transposition table.
void handleYxHashClear(GameController& controller, std::string_view argument,
                       std::string_view line);
// YXSHOWFORBID: the forbidden points of the side that moved first, as "FORBID xxyy...".
void handleYxShowForbid(GameController& controller, std::string_view argument,
                        std::string_view line);
// YXSHOWINFO: the largest thread count and hash size the engine takes.
void handleYxShowInfo(GameController& controller, std::string_view argument,
                      std::string_view line);
// YXSTOP: ends the running search; its move still comes.
void handleYxStop(GameController& controller, std::string_view argument, std::string_view line);
// YXRESULT: who has won on the current board, if anyone. Safe while a search runs.
void handleYxResult(GameController& controller, std::string_view argument, std::string_view line);

}  // namespace tarvin
