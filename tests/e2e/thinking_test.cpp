// The engine thinking as a game manager sees it: moves on time, commands during a search, stops.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "e2e/engine.h"

namespace tarvin {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;


class Thinking : public ::testing::Test {
 protected:
  ChildProcess& start() {
    // A small table: the tests do not need a large one, and the machine is shared.
    child_.emplace(EnginePath, std::vector<std::string>{"hash_size", "16384"}, folder_.path());
    return *child_;
  }

  // The next line that is not search information or a remark on the score, waiting up to the
  // timeout.
  static std::optional<std::string> reply(ChildProcess& engine,
                                          milliseconds timeout = milliseconds(10000)) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      std::optional<std::string> line = engine.readLine(left);
      if (!line || !line->starts_with("MESSAGE ") || line->starts_with("MESSAGE : BAD COMMAND"))
        return line;
    }
  }

  // Whether a reply is a move x,y on a 15 x 15 board.
  static bool isMove(const std::optional<std::string>& line) {
    int x = -1, y = -1;
    char end = 0;
    return line && std::sscanf(line->c_str(), "%d,%d%c", &x, &y, &end) == 2 && x >= 0 &&
           x < 15 && y >= 0 && y < 15;
  }

  TempFolder folder_;
  std::optional<ChildProcess> child_;
};

TEST_F(Thinking, OpensInTheCentreAndAnswersATurnInTime) {
  ChildProcess& engine = start();
  engine.writeLine("START 15");
  EXPECT_EQ(reply(engine), "OK");
  engine.writeLine("INFO TIMEOUT_TURN 500");
  engine.writeLine("INFO TIMEOUT_MATCH 100000000");
  engine.writeLine("INFO TIME_LEFT 100000000");
  engine.writeLine("BEGIN");
  EXPECT_EQ(reply(engine), "7,7");

  const auto asked = Clock::now();
  engine.writeLine("TURN 8,8");
  const std::optional<std::string> move = reply(engine);
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - asked);
  EXPECT_TRUE(isMove(move)) << move.value_or("(nothing)");
  EXPECT_NE(move, "7,7");
  EXPECT_NE(move, "8,8");
  EXPECT_LT(took.count(), 500);
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST_F(Thinking, RefusesATurnDuringASearchAndStopsOnRequest) {
  ChildProcess& engine = start();
  engine.writeLine("START 15");
  EXPECT_EQ(reply(engine), "OK");
  engine.writeLine("INFO TIMEOUT_TURN 60000");
  engine.writeLine("INFO TIME_LEFT 1000000");
  engine.writeLine("TURN 7,7");
  std::this_thread::sleep_for(milliseconds(200));  // the search is under way
  engine.writeLine("TURN 8,8");
  EXPECT_EQ(reply(engine), "MESSAGE : BAD COMMAND TURN 8,8 IN SEARCH MODE");

  const auto asked = Clock::now();
  engine.writeLine("YXSTOP");
  EXPECT_TRUE(isMove(reply(engine, milliseconds(5000))));
  EXPECT_LT(std::chrono::duration_cast<milliseconds>(Clock::now() - asked).count(), 1000);
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST_F(Thinking, EndDuringASearchWaitsForTheMove) {
  ChildProcess& engine = start();
  engine.writeLine("START 15");
  EXPECT_EQ(reply(engine), "OK");
  engine.writeLine("INFO TIMEOUT_TURN 700");
  engine.writeLine("INFO TIME_LEFT 1000000");
  engine.writeLine("TURN 7,7");
  std::this_thread::sleep_for(milliseconds(100));
  engine.writeLine("END");
  EXPECT_TRUE(isMove(reply(engine)));
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST_F(Thinking, KeepsTheTurnLimitWithoutAMatchClock) {
  // No TIME_LEFT: the search is bounded by MAX_DEPTH, and still by the turn limit.
  ChildProcess& engine = start();
  engine.writeLine("START 15");
  EXPECT_EQ(reply(engine), "OK");
  engine.writeLine("INFO TIMEOUT_TURN 300");
  engine.writeLine("BOARD");
  for (const char* stone : {"7,7,2", "8,8,1", "8,7,2", "6,7,1", "7,8,2", "9,9,1", "7,6,2"})
    engine.writeLine(stone);
  engine.writeLine("DONE");
  const auto asked = Clock::now();
  EXPECT_TRUE(isMove(reply(engine)));
  EXPECT_LT(std::chrono::duration_cast<milliseconds>(Clock::now() - asked).count(), 1000);
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST_F(Thinking, ACommandSentTheMomentTheMoveArrivesIsAnswered) {
  ChildProcess& engine = start();
  engine.writeLine("START 15");
  EXPECT_EQ(reply(engine), "OK");
  engine.writeLine("INFO MAX_DEPTH 2");  // no clock: two plies, so the rounds come fast
  for (int round = 0; round < 300; ++round) {
    engine.writeLine("BOARD\n7,7,2\n8,8,1\nDONE");
    const std::optional<std::string> move = reply(engine);
    ASSERT_TRUE(isMove(move)) << "round " << round << ": " << move.value_or("(nothing)");
  }
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

}  // namespace
}  // namespace tarvin
