// Tests of recognising commands and dispatching them.
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/benchmark.h"
#include "session.h"
#include "search_environment.h"

namespace tarvin {
namespace {

using testing::runSession;

// Checks how a line becomes a command and what running it does to the loop and the controller. The
// first test gives text straight to classifyCommand and compares the number and the argument. The
// second sends lines through a whole session and looks at the GUI mark, and the third calls
// dispatchCommand with each number in turn to see which one ends the loop.
struct ClassifyCase {
  std::string_view line;
  CommandId id;
  std::string_view argument;
};

TEST(ClassifyCommand, MatchesWholeNamesAndCutsTheArgument) {
  // The first space ends the name and the rest is trimmed: "START  \t 15 \r" splits after START,
  // and the blanks, tab and carriage return around 15 fall away. Several names begin with another
  // one, such as YXBLOCK and YXBLOCKRESET, so matching a mere prefix would pick the wrong command.
  const ClassifyCase cases[] = {
      // Every name, each with its own number.
      {"ABOUT", CommandId::About, ""},
      {"BEGIN", CommandId::Begin, ""},
      {"BENCH", CommandId::Bench, ""},
      {"END", CommandId::End, ""},
      {"EVAL", CommandId::Eval, ""},
      {"TURN 7,8", CommandId::Turn, "7,8"},
      {"TAKEBACK 7,8", CommandId::Takeback, "7,8"},
      {"BOARD", CommandId::Board, ""},
      {"PLAY 7,8", CommandId::Play, "7,8"},
      {"WSTART 15", CommandId::WStart, "15"},
      {"WRAPPER", CommandId::Wrapper, ""},
      {"START 15", CommandId::Start, "15"},
      {"RECTSTART 15,20", CommandId::RectStart, "15,20"},
      {"RESTART", CommandId::Restart, ""},
      {"INFO TIMEOUT_TURN 5000", CommandId::Info, "TIMEOUT_TURN 5000"},
      {"PARAMS 1 2", CommandId::Params, "1 2"},
      {"SWAP2BOARD", CommandId::Swap2Board, ""},
      {"YXBLOCK", CommandId::YxBlock, ""},
      {"YXBLOCKRESET", CommandId::YxBlockReset, ""},
      {"YXBLOCKUNDO", CommandId::YxBlockUndo, ""},
      {"YXBOARD", CommandId::YxBoard, ""},
      {"YXHASHCLEAR", CommandId::YxHashClear, ""},
      {"YXNBEST 3", CommandId::YxNBest, "3"},
      {"YXQUERYDATABASEALL", CommandId::YxQueryDatabaseAll, ""},
      {"YXRESULT", CommandId::YxResult, ""},
      {"YXSETDATABASE", CommandId::YxSetDatabase, ""},
      {"YXSHOWFORBID", CommandId::YxShowForbid, ""},
      {"YXSHOWINFO", CommandId::YxShowInfo, ""},
      {"YXSTOP", CommandId::YxStop, ""},
      {"YXSWAP2STEP2", CommandId::YxSwap2Step2, ""},
      // Only a space ends a name.
      {"START15", CommandId::Unknown, ""},
      {"START\t15", CommandId::Unknown, ""},
      {"ENDGAME", CommandId::Unknown, ""},
      {"YXBLOCK RESET", CommandId::YxBlock, "RESET"},
      // The argument is trimmed of blanks at both ends.
      {"INFO", CommandId::Info, ""},
      {"INFO ", CommandId::Info, ""},
      {"START  \t 15 \r", CommandId::Start, "15"},
      {"TURN 7, 8", CommandId::Turn, "7, 8"},
      // Matching sees upper case only; the loop upper-cases every line first.
      {"about", CommandId::Unknown, ""},
      {"", CommandId::Unknown, ""},
      {"X", CommandId::Unknown, ""},
  };
  for (const ClassifyCase& c : cases) {
    ClassifiedCommand command = classifyCommand(c.line);
    EXPECT_EQ(command.id, c.id) << '"' << c.line << '"';
    EXPECT_EQ(command.argument, c.argument) << '"' << c.line << '"';
  }
}

TEST(DispatchCommand, AnalysisCommandsExceptResultMarkGuiMode) {
  // YXRESULT shares the prefix of the marking commands but must not set the mark, so the prefix
  // alone cannot decide. An unknown line leaves it unset too.
  const std::pair<std::string_view, bool> cases[] = {
      {"YXSTOP", true},    {"YXSHOWINFO", true}, {"YXBLOCKRESET", true}, {"YXSWAP2STEP2", true},
      {"YXRESULT", false}, {"ABOUT", false},     {"INFO", false},        {"NONSENSE", false},
  };
  for (const auto& [line, guiMode] : cases) {
    // A new controller for each line, since a mark set by an earlier line would spoil the cases
    // that expect false.
    GameController controller(testing::testEngine());
    runSession(controller, line);
    EXPECT_EQ(controller.guiMode(), guiMode) << line;
  }
}

TEST(DispatchCommand, OnlyEndLeavesTheLoop) {
  GameController controller(testing::testEngine());
  // Some of the commands below start a search, so this has to come before the loop.
  testing::muteSearches(controller);
  testing::LogFolder noLog("");
  testing::CapturedOutput quiet;
  // Commands that read further lines find the input ended instead of waiting for it.
  controller.input().close();
  // BENCH searches no position here.
  const BenchmarkPlan stored = benchmarkPlan();
  // The plan keeps a pointer to this stream, so the stream must outlive its use there.
  std::ostringstream benchmarkOutput;
  benchmarkPlan() = {{}, BenchmarkDepth, &benchmarkOutput};
  // Relies on the command numbers running from 0 to CommandCount - 1 without gaps.
  for (int id = 0; id < CommandCount; ++id) {
    // True means that the loop goes on. Both texts are empty, so commands that expect an argument
    // must also return true when it is missing. One controller serves all numbers, so each command
    // meets the state left by those before it, and even after END the remaining ones are still
    // dispatched.
    EXPECT_EQ(dispatchCommand(controller, static_cast<CommandId>(id), "", ""),
              id != static_cast<int>(CommandId::End))
        << id;
  }
  // Later tests get the stored plan back, and nothing refers to the local stream once it is gone.
  benchmarkPlan() = stored;
}

}  // namespace
}  // namespace tarvin
