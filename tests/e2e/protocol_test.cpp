// The engine as a game manager runs it: a real process over pipes, in a fresh working folder.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/log_file.h"
#include "e2e/engine.h"

namespace tarvin {
namespace {

namespace fs = std::filesystem;


class Engine : public ::testing::Test {
 protected:
  ChildProcess& start(std::vector<std::string> arguments = {}) {
    child_.emplace(EnginePath, arguments, folder_.path());
    return *child_;
  }
  ScratchFolder folder_;
  std::optional<ChildProcess> child_;
};

// A tuning run's parameters: taken when the engine knows them, and otherwise the engine ends with
// status 2 before it answers anything, so that no game is played with a parameter not meant.
TEST(EngineParameters, UnknownOrOutOfRangeParametersEndTheRunWithStatusTwo) {
  const struct {
    std::vector<std::string> words;
    int status;
  } cases[] = {
      {{"SET", "futility_improving=190", "set", "learned_mover_9=2500"}, 0},
      {{"SET", "no_such=1"}, 2},
      {{"SET", "futility_improving=5000"}, 2},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    ChildProcess engine(EnginePath, c.words, folder.path());
    engine.writeLine("ABOUT");
    engine.writeLine("END");
    const std::optional<std::string> about = engine.readLine();
    EXPECT_EQ(about.has_value(), c.status == 0) << c.words[1];
    EXPECT_EQ(engine.waitExit(), c.status) << c.words[1];
  }
}

TEST_F(Engine, AnswersAboutAndUnknownAndEndsWithStatusZero) {
  ChildProcess& engine = start();
  engine.writeLine("about");
  std::optional<std::string> about = engine.readLine();
  ASSERT_TRUE(about);
  EXPECT_TRUE(about->starts_with("name=\"Tarvin\", version=\"")) << *about;
  engine.writeLine("nonsense 1");
  EXPECT_EQ(engine.readLine(), "UNKNOWN NONSENSE 1");
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
  EXPECT_EQ(engine.readLine(), std::nullopt);
}

// A game manager that passes no arguments gets the learned evaluation from the second program
// name; the start-up word chooses in either program, and a word naming none is answered first.
TEST(EngineEvaluation, ChosenByProgramNameOrStartUpWord) {
  const std::string learnedPath = std::string(TARVIN_BUILD_DIR) + "/pbrain-tarvin-learned";
  const struct {
    std::string program;
    std::vector<std::string> words;
    const char* firstLine;  // before ABOUT's, or "" for none
    bool learned;
  } cases[] = {
      {EnginePath, {}, "", false},
      {learnedPath, {}, "", true},
      {EnginePath, {"EVALUATION", "learned"}, "", true},
      {learnedPath, {"evaluation", "standard"}, "", false},
      {EnginePath, {"EVALUATION", "1"},
       "ERROR EVALUATION takes standard, learned or network, not \"1\"; the standard evaluation stays",
       false},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    ChildProcess engine(c.program, c.words, folder.path());
    engine.writeLine("ABOUT");
    std::optional<std::string> line = engine.readLine();
    if (*c.firstLine) {
      EXPECT_EQ(line, c.firstLine);
      line = engine.readLine();
    }
    ASSERT_TRUE(line) << c.program;
    EXPECT_EQ(line->find(", learned evaluation\"") != std::string::npos, c.learned) << *line;
    engine.writeLine("END");
    EXPECT_EQ(engine.waitExit(), 0);
  }
}

TEST_F(Engine, EndsWithStatusZeroAtEndOfInput) {
  ChildProcess& engine = start();
  engine.writeLine("WRAPPER");
  engine.writeLine("hello");
  EXPECT_EQ(engine.readLine(), "UNKNOWN HELLO");
  engine.closeInput();
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST_F(Engine, EndsOnEndWithBlanksWhileInputStaysOpen) {
  // The reader does not see this as END and keeps waiting for input; the process still ends.
  ChildProcess& engine = start();
  engine.writeLine("WRAPPER");
  engine.writeLine("END \r");
  EXPECT_EQ(engine.readLine(), "MESSAGE END");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST_F(Engine, AnswersStartupCommandsBeforeReadingInput) {
  ChildProcess& engine = start({"commands", "wrapper$hello#there$"});
  EXPECT_EQ(engine.readLine(), "UNKNOWN HELLO THERE");
  EXPECT_EQ(engine.readLine(), "UNKNOWN ");
  engine.writeLine("END");
  EXPECT_EQ(engine.readLine(), "MESSAGE END");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST_F(Engine, ReadsAPositionLineByLineAsTheLinesArrive) {
  ChildProcess& engine = start();
  engine.writeLine("START 15");
  EXPECT_EQ(engine.readLine(), "OK");
  // The position command waits for its lines; a refused stone is answered while it reads on.
  engine.writeLine("YXBOARD");
  engine.writeLine("7,7,1");
  engine.writeLine("15,0,2");
  EXPECT_EQ(engine.readLine(), "ERROR opponent's move [15,0]");
  engine.writeLine("8,7,2");
  engine.writeLine("done");
  // The last stone of the position is on the board, and the position has ended.
  engine.writeLine("TAKEBACK 8,7");
  EXPECT_EQ(engine.readLine(), "OK");
  engine.writeLine("TAKEBACK 8,7");
  EXPECT_EQ(engine.readLine(), "ERROR takeback move [8,7] = 0");
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST_F(Engine, LogsEveryLineInTheDayFileUnderItsWorkingFolder) {
  std::time_t before = std::time(nullptr);
  ChildProcess& engine = start();
  engine.writeLine("hello");
  ASSERT_EQ(engine.readLine(), "UNKNOWN HELLO");
  engine.writeLine("END");
  ASSERT_EQ(engine.waitExit(), 0);
  std::time_t after = std::time(nullptr);

  auto dayFile = [](std::time_t moment) {
    char name[32];
    std::strftime(name, sizeof name, "%Y-%m-%d.txt", std::localtime(&moment));
    return std::string(name);
  };
  std::vector<fs::path> files(fs::directory_iterator(folder_.file("log")),
                              fs::directory_iterator{});
  ASSERT_EQ(files.size(), 1u);
  std::string name = files[0].filename().string();
  EXPECT_TRUE(name == dayFile(before) || name == dayFile(after)) << name;

  std::vector<std::string> lines = testing::readLines(files[0].string());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(testing::logText(lines[0]), "<- : HELLO");
  EXPECT_EQ(testing::logText(lines[1]), "-> : UNKNOWN HELLO");
  EXPECT_EQ(testing::logText(lines[2]), "<- : END");
}

}  // namespace
}  // namespace tarvin
