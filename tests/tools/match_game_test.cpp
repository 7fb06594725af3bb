// Whole games between scripted fake engines: the normal end, every way to lose, and what the
// referee says to the engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "tools/match/game.h"

namespace tarvin::match {
namespace {

namespace fs = std::filesystem;

struct LoggedLine {
  int side;
  std::string text;
};

class FakeGame : public ::testing::Test {
 protected:

  // Plays black against white, each the fake engine started with the given words (or, when
  // the first word is a path, that program).
  GameResult play(std::vector<std::string> black, std::vector<std::string> white) {
    for (auto* words : {&black, &white}) {
      if (words->front()[0] != '/') words->insert(words->begin(), TARVIN_FAKE_ENGINE);
    }
    const EngineEntry engines[2] = {{"black", black, dir_}, {"white", white, dir_}};
    log_.clear();
    return playGame(engines, setup_, [this](int side, const std::string& line) { log_.push_back({side, line}); });
  }

  // The commands one engine reported hearing (the chatty fake echoes them).
  std::vector<std::string> heard(int side) const {
    std::vector<std::string> lines;
    for (const auto& l : log_) {
      if (l.side == side && l.text.rfind("MESSAGE heard ", 0) == 0) lines.push_back(l.text.substr(14));
    }
    return lines;
  }

  bool logged(int side, const std::string& text) const {
    return std::any_of(log_.begin(), log_.end(), [&](const LoggedLine& l) { return l.side == side && l.text == text; });
  }

  GameSetup setup_ = [] {
    GameSetup s;
    s.width = s.height = 10;
    s.time.turnMs = 1000;
    s.time.toleranceMs = 100;
    s.startTimeoutMs = 1500;
    s.graceMs = 200;
    return s;
  }();
  tarvin::testing::ScratchFolder scratch_;
  std::string dir_ = scratch_.path().string();
  std::vector<LoggedLine> log_;
};

// On 10 x 10 the reading-order player with black fills column 0 first: five at 0,4 on move 41.
TEST_F(FakeGame, EndsOnAFiveOrOnTheFirstFault) {
  struct Case {
    std::vector<std::string> black, white;
    int winner;
    EndReason reason;
    std::string detail;
  };
  const Case cases[] = {
      {{"first"}, {"first"}, 0, EndReason::Five, "five at 0,4"},
      {{"crash"}, {"first"}, 1, EndReason::Crash, "signal 6"},
      {{"first"}, {"exit"}, 0, EndReason::Crash, "exit status 3"},
      {{"first"}, {"slow", "5000"}, 0, EndReason::Timeout, "no move after"},
      {{"first"}, {"offboard"}, 0, EndReason::Illegal, "point 10,0 is off the board"},
      {{"first"}, {"occupied"}, 0, EndReason::Illegal, "point 0,0 is occupied"},
      {{"garbage"}, {"first"}, 1, EndReason::Illegal, "unreadable reply 'pass'"},
      {{"refuse"}, {"first"}, 1, EndReason::StartFailed, "refused the board"},
      {{"first"}, {"silent"}, 0, EndReason::StartFailed, "no OK to START"},
      {{"first"}, {"/no/such/engine"}, 0, EndReason::StartFailed, "cannot start"},
  };
  for (const auto& c : cases) {
    const std::string name = c.black[0] + " vs " + c.white[0];
    const GameResult r = play(c.black, c.white);
    EXPECT_EQ(r.winner, c.winner) << name;
    EXPECT_EQ(r.reason, c.reason) << name;
    EXPECT_NE(r.detail.find(c.detail), std::string::npos) << name << ": " << r.detail;
  }
}

// The fakes exit with status 0 only on END (status 4 when their input just closes).
TEST_F(FakeGame, NormalGameKeepsEveryMoveAndEndsBothEnginesWithEnd) {
  const GameResult r = play({"first"}, {"first"});
  ASSERT_EQ(r.moves.size(), 41u);
  EXPECT_EQ(r.moves.front(), (Point{0, 0}));
  EXPECT_EQ(r.moves.back(), (Point{0, 4}));
  for (const tools::ExitInfo& e : r.exits) EXPECT_EQ(e.text(), "exit status 0");
}

TEST_F(FakeGame, MatchClockRunsOutEvenWithoutATurnLimit) {
  setup_.time.turnMs = 0;
  setup_.time.matchMs = 400;
  setup_.time.toleranceMs = 20;
  const GameResult r = play({"slow", "120"}, {"first"});
  EXPECT_EQ(r.winner, 1);
  EXPECT_EQ(r.reason, EndReason::Timeout);
  EXPECT_GE(r.moves.size(), 3u);  // a few moves fit in the match time
}

TEST_F(FakeGame, EngineThatIgnoresEndIsKilledAfterTheGraceTime) {
  const GameResult r = play({"first"}, {"deaf"});
  EXPECT_EQ(r.reason, EndReason::Five);
  EXPECT_FALSE(r.exits[0].killed);
  EXPECT_TRUE(r.exits[1].killed);
}

TEST_F(FakeGame, FirstTurnOnAnEmptyBoardIsBeginThenTurn) {
  const GameResult r = play({"chatty"}, {"chatty"});
  EXPECT_EQ(r.reason, EndReason::Five);
  const std::vector<std::string> black = heard(0);
  ASSERT_GE(black.size(), 8u);
  EXPECT_EQ(black[0], "START 10");
  EXPECT_EQ(black[7], "BEGIN");
  const std::vector<std::string> expected = {
      "START 10",
      "INFO TIMEOUT_TURN 1000",
      "INFO TIMEOUT_MATCH 1000000000",
      "INFO TIME_INCREMENT 0",
      "INFO MAX_MEMORY 0",
      "INFO RULE 8",
      "INFO TIME_LEFT 1000000000",
      "TURN 0,0",
      "INFO TIME_LEFT 1000000000",
      "TURN 2,0",
  };
  const std::vector<std::string> lines = heard(1);
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
  // The chatter around every move is logged and is never taken for a move.
  for (const char* line : {"DEBUG thinking", "UNKNOWN nothing", "ERROR nothing wrong", "OK",
                           "stderr: fake engine to standard error"}) {
    EXPECT_TRUE(logged(1, line)) << line;
  }
}

TEST_F(FakeGame, OpeningIsSentAsABoardWithEachEnginesOwnStonesMarkedOne) {
  setup_.width = 10;
  setup_.height = 8;
  setup_.time.turnMs = 0;
  setup_.time.matchMs = 5000;
  setup_.time.incrementMs = 50;
  setup_.opening = {{5, 4}, {6, 4}, {4, 4}};
  const GameResult r = play({"chatty"}, {"chatty"});
  EXPECT_EQ(r.reason, EndReason::Five);
  const std::vector<std::string> white = heard(1);
  const std::vector<std::string> expectedWhite = {
      "RECTSTART 10,8", "INFO TIMEOUT_TURN 1000000000", "INFO TIMEOUT_MATCH 5000", "INFO TIME_INCREMENT 50",
      "INFO MAX_MEMORY 0", "INFO RULE 8", "INFO TIME_LEFT 5000", "BOARD", "5,4,2", "6,4,1", "4,4,2", "DONE",
  };
  ASSERT_GE(white.size(), expectedWhite.size());
  EXPECT_EQ(std::vector<std::string>(white.begin(), white.begin() + static_cast<long>(expectedWhite.size())), expectedWhite);
  // Black's first turn comes after white's reply, so its position holds four stones.
  const std::vector<std::string> black = heard(0);
  const auto board = std::find(black.begin(), black.end(), "BOARD");
  ASSERT_GE(black.end() - board, 6);
  EXPECT_EQ(std::vector<std::string>(board + 1, board + 6),
            (std::vector<std::string>{"5,4,1", "6,4,2", "4,4,1", "0,0,2", "DONE"}));
}

}  // namespace
}  // namespace tarvin::match
