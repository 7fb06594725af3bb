// The command table: recognising a line's command and argument, and calling its handler.
#include "app/command_table.h"

#include <array>
#include <mutex>

#include "app/analysis_commands.h"
#include "app/benchmark.h"
#include "app/database_commands.h"
#include "app/game_commands.h"
#include "app/info_settings.h"
#include "app/game_controller.h"
#include "app/output.h"
#include "app/swap2.h"
#include "app/text.h"

namespace tarvin {

namespace {

struct CommandName {
  std::string_view name;
  CommandId id;
};

// The names in the order they are tried.
constexpr CommandName commandNames[] = {
    {"ABOUT", CommandId::About},
    {"BEGIN", CommandId::Begin},
    {"BENCH", CommandId::Bench},
    {"END", CommandId::End},
    {"EVAL", CommandId::Eval},
    {"TURN", CommandId::Turn},
    {"TAKEBACK", CommandId::Takeback},
    {"BOARD", CommandId::Board},
    {"PLAY", CommandId::Play},
    {"WSTART", CommandId::WStart},
    {"WRAPPER", CommandId::Wrapper},
    {"START", CommandId::Start},
    {"RECTSTART", CommandId::RectStart},
    {"RESTART", CommandId::Restart},
    {"INFO", CommandId::Info},
    {"PARAMS", CommandId::Params},
    {"SWAP2BOARD", CommandId::Swap2Board},
    {"YXBLOCK", CommandId::YxBlock},
    {"YXBLOCKRESET", CommandId::YxBlockReset},
    {"YXBLOCKUNDO", CommandId::YxBlockUndo},
    {"YXBOARD", CommandId::YxBoard},
    {"YXHASHCLEAR", CommandId::YxHashClear},
    {"YXNBEST", CommandId::YxNBest},
    {"YXQUERYDATABASEALL", CommandId::YxQueryDatabaseAll},
    {"YXRESULT", CommandId::YxResult},
    {"YXSETDATABASE", CommandId::YxSetDatabase},
    {"YXSHOWFORBID", CommandId::YxShowForbid},
    {"YXSHOWINFO", CommandId::YxShowInfo},
    {"YXSTOP", CommandId::YxStop},
    {"YXSWAP2STEP2", CommandId::YxSwap2Step2},
};
// One less than CommandCount because Unknown has no name to match: 31 ids, 30 names. Only the
// number is checked, so a name listed twice in place of another would still compile.
static_assert(std::size(commandNames) == CommandCount - 1);

using CommandHandler = void (*)(GameController& controller, std::string_view argument,
                                std::string_view line);

// The defaults describe an id without a route. The routed flag is there for the compile-time check
// below; dispatchCommand does not look at it.
struct CommandRoute {
  CommandHandler handler = nullptr;
  bool setsGuiMode = false;  // the analysis commands mark that a GUI drives the engine
  bool routed = false;
};

// Answers with the whole line, since classifyCommand leaves the argument empty for Unknown.
void replyUnknown(GameController&, std::string_view, std::string_view line) {
  replyWith("UNKNOWN ", line);
}

// Commands accepted without any reply or change.
void acceptSilently(GameController&, std::string_view, std::string_view) {}

// The lambda runs at compile time and fills the table by id, so the order of the set calls does
// not matter. A second call for the same id would silently replace the first.
constexpr auto routes = [] {
  std::array<CommandRoute, CommandCount> table{};
  // Marking the route here is what lets everyCommandRouted tell a filled slot from a default one.
  // GUI mode has to be asked for: YxResult, despite its prefix, is entered without it.
  auto set = [&table](CommandId id, CommandHandler handler, bool setsGuiMode = false) {
    table[static_cast<size_t>(id)] = {handler, setsGuiMode, true};
  };
  constexpr bool Gui = true;
  set(CommandId::About, handleAbout);
  set(CommandId::Begin, handleBegin);
  set(CommandId::Board, handleBoard);
  set(CommandId::End, handleEnd);
  set(CommandId::Eval, acceptSilently);
  set(CommandId::Info, handleInfo);
  set(CommandId::Params, acceptSilently);
  set(CommandId::Play, handlePlay);
  set(CommandId::RectStart, handleRectStart);
  set(CommandId::Restart, handleRestart);
  set(CommandId::Start, handleStart);
  set(CommandId::WStart, handleWStart);
  set(CommandId::Wrapper, handleWrapper);
  set(CommandId::Swap2Board, handleSwap2Board);
  set(CommandId::Takeback, handleTakeback);
  set(CommandId::Turn, handleTurn);
  set(CommandId::Unknown, replyUnknown);
  set(CommandId::Bench, handleBench);
  set(CommandId::YxResult, handleYxResult);
  set(CommandId::YxBlock, handleYxBlock, Gui);
  set(CommandId::YxBlockReset, handleYxBlockReset, Gui);
  set(CommandId::YxBlockUndo, handleYxBlockUndo, Gui);
  set(CommandId::YxBoard, handleYxBoard, Gui);
  set(CommandId::YxHashClear, handleYxHashClear, Gui);
  set(CommandId::YxNBest, handleYxNBest, Gui);
  set(CommandId::YxQueryDatabaseAll, handleYxQueryDatabaseAll, Gui);
  set(CommandId::YxSetDatabase, handleYxSetDatabase, Gui);
  set(CommandId::YxShowForbid, handleYxShowForbid, Gui);
  set(CommandId::YxShowInfo, handleYxShowInfo, Gui);
  set(CommandId::YxStop, handleYxStop, Gui);
  set(CommandId::YxSwap2Step2, acceptSilently, Gui);
  return table;
}();

// Guards against an id added without a handler: if CommandCount grows to 32 and no set call fills
// slot 31, that slot keeps routed false and the build stops, instead of a null handler being
// called at run time.
constexpr bool everyCommandRouted() {
  for (const CommandRoute& route : routes)
    if (!route.routed) return false;
  return true;
}
static_assert(everyCommandRouted());

}  // namespace

// The name must end at a space or at the end of the line, so a name that begins another cannot
// take its lines. For "YXBLOCKRESET", YXBLOCK is tried first, leaves "RESET" and is passed over;
// the next entry then matches in full. "START 15" leaves " 15" and yields the argument "15". The
// comparison is case-sensitive, so the line must already be in upper case.
ClassifiedCommand classifyCommand(std::string_view line) {
  for (const CommandName& command : commandNames) {
    if (!line.starts_with(command.name)) continue;
    std::string_view rest = line.substr(command.name.size());
    // Only a space ends a name: START15 and START<tab>15 are no START.
    if (!rest.empty() && rest.front() != ' ') continue;
    return {command.id, trimBlanks(rest)};
  }
  return {CommandId::Unknown, {}};
}

bool dispatchCommand(GameController& controller, CommandId id, std::string_view argument,
                     std::string_view line) {
  // The id indexes the table unchecked, so it must be below CommandCount. Unknown has a slot too
  // and needs no special case.
  const CommandRoute& route = routes[static_cast<size_t>(id)];
  // Set before the handler runs, so the handler already works in GUI mode. Nothing here switches
  // the mode off again, so later commands without the flag leave it as it is.
  if (route.setsGuiMode) controller.setGuiMode(true);
  route.handler(controller, argument, line);
  // The END handler has finished by the time false is returned.
  return id != CommandId::End;
}

}  // namespace tarvin
