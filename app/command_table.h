// Command recognition and dispatch: which command a line holds, its argument, and its handler.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvin {

class GameController;

// The command numbers.
enum class CommandId : uint8_t {
  About = 0,
  Begin = 1,
  Board = 2,
  End = 3,
  Eval = 4,
  Info = 5,
  Params = 6,
  Play = 7,
  RectStart = 8,
  Restart = 9,
  Start = 10,
  WStart = 11,
  Wrapper = 12,
  Swap2Board = 13,
  Takeback = 14,
  Turn = 15,
  Unknown = 16,  // a line that matches no command name
  Bench = 17,
  YxResult = 18,
  YxBlock = 19,
  YxBlockReset = 20,
  YxBlockUndo = 21,
  YxBoard = 22,
  YxHashClear = 23,
  YxNBest = 24,
  YxQueryDatabaseAll = 25,
  YxSetDatabase = 26,
  YxShowForbid = 27,
  YxShowInfo = 28,
  YxStop = 29,
  YxSwap2Step2 = 30,
};

constexpr int CommandCount = 31;

// A recognised line: the command and its argument (a view into the line given).
struct ClassifiedCommand {
  CommandId id;
  std::string_view argument;
};

// Finds the command of a trimmed, upper-cased line: a name matches when the line begins with it
// and ends there or goes on with a space. The argument is the rest, trimmed; empty for Unknown.
ClassifiedCommand classifyCommand(std::string_view line);

// Whether a command is still run while a search is going on.
constexpr bool allowedWhileSearching(CommandId id) {
  return id == CommandId::End || id == CommandId::YxResult ||
         id == CommandId::YxQueryDatabaseAll || id == CommandId::YxStop;
}

// Runs the command's handler; returns whether the command loop goes on (false only after END).
bool dispatchCommand(GameController& controller, CommandId id, std::string_view argument,
                     std::string_view line);

}  // namespace tarvin
