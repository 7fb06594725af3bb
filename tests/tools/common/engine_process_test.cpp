// The engine process the tools drive, against the scripted fake engine: lines both ways, a
// deadline that passes, an engine that dies or will not end, and programs that cannot start.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "tools/common/engine_process.h"

namespace tarvin::tools {
namespace {

using Ms = std::chrono::milliseconds;

class FakeEngineProcess : public ::testing::Test {
 protected:
  // Starts the fake engine with the given words in the scratch folder.
  void start(EngineProcess& engine, std::vector<std::string> words) {
    words.insert(words.begin(), TARVIN_FAKE_ENGINE);
    std::string error;
    ASSERT_TRUE(engine.start(words, folder_.path().string(), error)) << error;
  }

  // The lines read up to the given one, that one included; stops early when none comes.
  static std::vector<std::string> readUntil(EngineProcess& engine, const std::string& last) {
    std::vector<std::string> lines;
    std::string line;
    while (engine.readLine(line, Clock::now() + std::chrono::seconds(10)) == ReadStatus::Line) {
      lines.push_back(line);
      if (line == last) break;
    }
    return lines;
  }

  testing::ScratchFolder folder_;
};

TEST_F(FakeEngineProcess, AnswersLineByLineAndEndsOnEnd) {
  EngineProcess engine;
  start(engine, {"chatty"});
  EXPECT_GT(engine.pid(), 0);
  ASSERT_TRUE(engine.send("START 15"));
  EXPECT_EQ(readUntil(engine, "OK"), (std::vector<std::string>{"MESSAGE heard START 15", "OK"}));
  // Two commands in one write: the move 0,0, then 2,0 once it was told of 1,0.
  ASSERT_TRUE(engine.write("BEGIN\nTURN 1,0\n"));
  const std::vector<std::string> lines = readUntil(engine, "2,0");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "2,0");
  const auto heardTurn = std::find(lines.begin(), lines.end(), "MESSAGE heard TURN 1,0");
  EXPECT_NE(std::find(lines.begin(), heardTurn, "0,0"), heardTurn);
  EXPECT_NE(std::find(lines.begin(), lines.end(), ""), lines.end());  // a blank line is a line
  // It wrote one standard-error line before each move.
  EXPECT_EQ(engine.takeErrorLines(),
            (std::vector<std::string>{"fake engine to standard error", "fake engine to standard error"}));
  EXPECT_TRUE(engine.takeErrorLines().empty());

  EXPECT_EQ(engine.stop(Ms(5000)).text(), "exit status 0");
  EXPECT_FALSE(engine.running());
  EXPECT_FALSE(engine.send("START 15"));
  EXPECT_EQ(engine.stop(Ms(0)).text(), "exit status 0");  // a second stop tells the same
}

TEST_F(FakeEngineProcess, LinesLoseTheirCarriageReturnAndALastLineNeedsNoBreak) {
  EngineProcess engine;
  std::string error;
  ASSERT_TRUE(engine.start({"sh", "-c", "printf 'one\\r\\n\\ntwo'"}, folder_.path().string(), error))
      << error;
  std::string line;
  for (const char* expected : {"one", "", "two"}) {
    ASSERT_EQ(engine.readLine(line, Clock::now() + std::chrono::seconds(10)), ReadStatus::Line);
    EXPECT_EQ(line, expected);
  }
  EXPECT_EQ(engine.readLine(line, Clock::now() + std::chrono::seconds(10)), ReadStatus::Closed);
  ASSERT_TRUE(engine.waitExit(Clock::now() + std::chrono::seconds(10)));
}

TEST_F(FakeEngineProcess, ASilentEngineTimesOutAtTheDeadlineAndStillRuns) {
  EngineProcess engine;
  start(engine, {"silent"});
  ASSERT_TRUE(engine.send("START 15"));
  std::string line;
  const auto deadline = Clock::now() + Ms(200);
  EXPECT_EQ(engine.readLine(line, deadline), ReadStatus::Timeout);
  EXPECT_GE(Clock::now(), deadline);
  EXPECT_FALSE(engine.waitExit(Clock::now() + Ms(50)));  // it waits; it has not died
  EXPECT_TRUE(engine.running());
  EXPECT_EQ(engine.stop(Ms(5000)).text(), "exit status 0");  // and it still hears END
}

TEST_F(FakeEngineProcess, AnEngineThatIgnoresEndIsKilledAfterTheGraceTime) {
  EngineProcess engine;
  start(engine, {"deaf"});
  const ExitInfo exit = engine.stop(Ms(100));
  EXPECT_TRUE(exit.killed);
  EXPECT_EQ(exit.text(), "killed after the grace time");
  EXPECT_FALSE(engine.running());
}

TEST_F(FakeEngineProcess, HowADyingEngineEnded) {
  struct Case {
    const char* mode;
    bool closeInput;  // instead of asking for a move
    const char* text;
    int shellStatus;
  };
  for (const Case& c : {Case{"crash", false, "signal 6 (Aborted)", 134},
                        Case{"exit", false, "exit status 3", 3},
                        Case{"first", true, "exit status 4", 4}}) {
    SCOPED_TRACE(c.mode);
    EngineProcess engine;
    start(engine, {c.mode});
    ASSERT_TRUE(engine.send("START 15"));
    EXPECT_EQ(readUntil(engine, "OK"), std::vector<std::string>{"OK"});
    if (c.closeInput) {
      engine.closeInput();
    } else {
      ASSERT_TRUE(engine.send("BEGIN"));
    }
    std::string line;
    EXPECT_EQ(engine.readLine(line, Clock::now() + std::chrono::seconds(10)), ReadStatus::Closed);
    const std::optional<ExitInfo> exit = engine.waitExit(Clock::now() + std::chrono::seconds(10));
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->text(), c.text);
    EXPECT_EQ(exit->shellStatus(), c.shellStatus);
    EXPECT_FALSE(engine.running());
    EXPECT_FALSE(engine.send("BEGIN"));  // a write to the dead engine fails, it does not end us
    EXPECT_EQ(engine.stop(Ms(0)).text(), c.text);
  }
}

TEST_F(FakeEngineProcess, KillAllEnginesEndsEveryRunningOne) {
  EngineProcess first, second;
  start(first, {"deaf"});
  start(second, {"silent"});
  killAllEngines();
  for (EngineProcess* engine : {&first, &second}) {
    const std::optional<ExitInfo> exit = engine->waitExit(Clock::now() + std::chrono::seconds(10));
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->signal, SIGKILL);
  }
}

TEST_F(FakeEngineProcess, AProgramThatCannotStartSaysWhy) {
  struct Case {
    std::vector<std::string> argv;
    std::string folder;
    const char* says;
  };
  const std::string here = folder_.path().string();
  for (const Case& c : {Case{{folder_.file("no-such-engine")}, here, "No such file"},
                        Case{{TARVIN_FAKE_ENGINE}, folder_.file("nowhere"), "No such file"},
                        Case{{}, here, "empty engine command"}}) {
    SCOPED_TRACE(c.says);
    EngineProcess engine;
    std::string error;
    EXPECT_FALSE(engine.start(c.argv, c.folder, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_FALSE(engine.running());
    EXPECT_EQ(engine.stop(Ms(0)).text(), "not started");
  }
}

}  // namespace
}  // namespace tarvin::tools
