// The engine thinking as a game manager sees it: moves on time, commands during a search, stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/engine.h"

namespace tarvin {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class Thinking : public ::testing::Test {
 protected:
  ChildProcess& start(int threads = 1) {
    // A small table: the tests do not need a large one, and the machine is shared.
    child_.emplace(EnginePath,
                   std::vector<std::string>{"hash_size", "16384", "threads", std::to_string(threads)},
                   folder_.path());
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

  ScratchFolder folder_;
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
  // Twice the turn and a second more: a loaded or sanitized run still makes it, a search that
  // ignores the turn limit does not.
  EXPECT_LT(took.count(), 2 * 500 + 1000);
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
  engine.writeLine("TURN 8,8");
  EXPECT_EQ(reply(engine), "MESSAGE : BAD COMMAND TURN 8,8 IN SEARCH MODE");

  // The turn is a minute long: a move within seconds is the stop's doing.
  engine.writeLine("YXSTOP");
  EXPECT_TRUE(isMove(reply(engine, milliseconds(10000))));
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
  EXPECT_LT(std::chrono::duration_cast<milliseconds>(Clock::now() - asked).count(), 2 * 300 + 1000);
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

// A manager that does not wait for the move sends its next lines in the same write as the
// command that starts a search. Every one of them must find the search running: refused with
// the search-mode line, never run against the board the search is about to place its move on.
TEST_F(Thinking, LinesSentWithASearchRequestAreRefusedEveryTime) {
  const struct {
    const char* setup;    // lines before, each answered by nothing or by OK
    const char* starts;   // the command that starts the search
    std::vector<std::string> stones;  // the stones of the searched position, in order
  } starters[] = {
      // A blocked centre: on an empty board the centre alone would be answered at once.
      {"YXBLOCK\n7,7\nDONE\n", "BEGIN", {}},
      {"", "TURN 8,8", {"8,8"}},
      {"", "BOARD\n7,7,2\n8,8,1\nDONE", {"7,7", "8,8"}},
      {"YXBOARD\n7,7,2\nDONE\n", "YXNBEST 2", {"7,7"}},
  };
  const std::vector<std::vector<std::string>> followers = {
      {"BOARD", "1,1,1", "2,2,2", "DONE"}, {"TURN 9,9"}, {"START 15"},
      {"INFO TIMEOUT_TURN 500"}, {"TAKEBACK 8,8"}, {"YXBLOCK", "1,1", "DONE"}, {"RESTART"}};
  constexpr int Repetitions = 20;

  ChildProcess& engine = start();
  for (const auto& starter : starters) {
    for (const auto& follower : followers) {
      for (int round = 0; round < Repetitions; ++round) {
        const std::string where = std::string(starter.starts) + " then " + follower[0] +
                                  ", round " + std::to_string(round);
        engine.writeLine("START 15");
        ASSERT_EQ(reply(engine), "OK") << where;
        // A minute to think: the search runs until the YXSTOP at the end of the same write.
        std::string burst = std::string(starter.setup) + "INFO TIMEOUT_TURN 60000\n" +
                            "INFO TIME_LEFT 1000000\n" + starter.starts + "\n";
        for (const std::string& line : follower) burst += line + "\n";
        engine.write(burst + "YXSTOP\n");

        for (const std::string& line : follower)
          ASSERT_EQ(reply(engine), "MESSAGE : BAD COMMAND " + line + " IN SEARCH MODE") << where;
        const std::optional<std::string> move = reply(engine);
        ASSERT_TRUE(isMove(move)) << where << ": " << move.value_or("(nothing)");

        // The board is the position searched and the engine's move on top: taking the stones
        // back one by one from the last finds each where it should be, and only one move came.
        std::vector<std::string> stack = starter.stones;
        stack.push_back(*move);
        for (auto stone = stack.rbegin(); stone != stack.rend(); ++stone) {
          engine.writeLine("TAKEBACK " + *stone);
          ASSERT_EQ(reply(engine), "OK") << where << ": taking back " << *stone;
        }
        engine.writeLine("YXBLOCKRESET");
      }
    }
  }
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST_F(Thinking, ASearchOnTwoThreadsIsQueriedStoppedAndEndedAsOnOne) {
  for (int threads : {1, 2}) {
    ChildProcess& engine = start(threads);
    const std::string where = std::to_string(threads) + " threads";
    engine.writeLine("YXSHOWINFO");
    std::optional<std::string> info = engine.readLine();
    // The real capacity: the machine's hardware threads, at most 64.
    const unsigned capacity = std::min(std::max(std::thread::hardware_concurrency(), 1u), 64u);
    EXPECT_EQ(info, "MESSAGE INFO MAX_THREAD_NUM " + std::to_string(capacity)) << where;
    EXPECT_EQ(engine.readLine(), "MESSAGE INFO MAX_HASH_SIZE 26") << where;

    engine.writeLine("START 15");
    ASSERT_EQ(reply(engine), "OK") << where;
    engine.writeLine("INFO TIMEOUT_TURN 60000");
    engine.writeLine("INFO TIME_LEFT 1000000");
    // A query during the search is answered from the board as it stands; a stop ends it.
    engine.write("TURN 7,7\nYXRESULT\nYXSTOP\n");
    std::optional<std::string> line = engine.readLine();
    while (line && line->starts_with("MESSAGE") && *line != "MESSAGE RESULT NONE")
      line = engine.readLine();
    EXPECT_EQ(line, "MESSAGE RESULT NONE") << where;
    const std::optional<std::string> move = reply(engine);
    EXPECT_TRUE(isMove(move)) << where << ": " << move.value_or("(nothing)");
    EXPECT_NE(move, "7,7") << where;

    // END during a search: the move, then the process ends cleanly.
    engine.writeLine("INFO TIMEOUT_TURN 300");
    engine.write("TURN 9,9\nEND\n");
    EXPECT_TRUE(isMove(reply(engine))) << where;
    EXPECT_EQ(engine.waitExit(), 0) << where;
  }
}

}  // namespace
}  // namespace tarvin
