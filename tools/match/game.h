// One game between two engine processes, refereed under the Caro rule.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/match/caro_board.h"
#include "tools/common/engine_process.h"

namespace tarvin::match {

// What the engines are told when a limit is off: the protocol's "practically unlimited".
constexpr int NoLimitMs = 1000000000;

// How to start one engine for one game.
struct EngineEntry {
  std::string name;
  std::vector<std::string> argv;
  std::string workDir;
};

// Times in ms; 0 means no such limit. A move may overrun a limit by the tolerance.
struct TimeControl {
  int turnMs = 1000;
  int matchMs = 0;
  int incrementMs = 0;
  int toleranceMs = 100;
};

struct GameSetup {
  int width = 15;
  int height = 15;
  std::vector<Point> opening;  // board points in play order, black first
  TimeControl time;
  long long maxMemory = 0;     // bytes, sent as INFO max_memory
  int rule = 8;                // sent as INFO rule, and the rule the referee judges by
  int startTimeoutMs = 10000;  // how long an engine may take to answer START
  int graceMs = 1000;          // how long an engine may take to exit after END
};

enum class EndReason { Five, FullBoard, Timeout, Illegal, Crash, StartFailed };

// "five", "full board", "timeout", "illegal move", "crash", "start failed".
std::string_view reasonName(EndReason reason);

struct GameResult {
  int winner = -1;  // 0 black, 1 white, -1 draw
  EndReason reason = EndReason::FullBoard;
  std::string detail;              // what exactly happened, e.g. "occupied point 7,7"
  std::vector<Point> moves;        // moves played after the opening
  int longestThinkMs[2] = {0, 0};  // black, white
  tools::ExitInfo exits[2];        // how each engine ended
};

// Receives every line worth keeping that is not a move: MESSAGE, DEBUG, ERROR, UNKNOWN and OK
// replies and standard-error lines. side is 0 for black, 1 for white.
using GameLog = std::function<void(int side, const std::string& line)>;

// A move reply "x,y" (blanks around the numbers allowed), or nothing when it is not one.
std::optional<Point> parseMoveReply(std::string_view line);

// Plays one game: engines[0] has black. Both engines are ended before it returns.
GameResult playGame(const EngineEntry (&engines)[2], const GameSetup& setup, const GameLog& log);

}  // namespace tarvin::match
