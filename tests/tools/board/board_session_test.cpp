// The session against the scripted fake engine (it answers with the first free point in reading
// order): engine replies, take-backs, analysis, restarts after a crash, and who drives the board.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "tools/board/search_order.h"

namespace tarvin::webboard {
namespace {

TEST(SearchOrder, PositionsGoToTheEngineWithTheSideToMovesStonesAsItsOwn) {
  SearchOrder play;
  play.moves = {{7, 7}, {8, 8}, {6, 6}};
  play.turnMs = 2000;
  EXPECT_EQ(searchCommands(play), (std::vector<std::string>{"INFO TIMEOUT_TURN 2000", "INFO TIME_LEFT 2147483647",
                                                            "INFO MAX_NODE 0", "YXBOARD", "7,7,2", "8,8,1", "6,6,2",
                                                            "DONE", "YXNBEST 1"}));
  // A level below full strength: its node limit, and its lines to pick the move among.
  play.maxNodes = 20000;
  play.lines = 3;
  EXPECT_EQ(searchCommands(play)[2], "INFO MAX_NODE 20000");
  EXPECT_EQ(searchCommands(play).back(), "YXNBEST 3");
  SearchOrder analyse;
  analyse.kind = SearchOrder::Kind::Analyse;
  analyse.moves = {{7, 7}};
  analyse.lines = 3;
  EXPECT_EQ(searchCommands(analyse),
            (std::vector<std::string>{"INFO TIMEOUT_TURN 0", "INFO TIME_LEFT 0", "INFO MAX_NODE 0", "YXBOARD",
                                      "7,7,2", "DONE", "YXNBEST 3"}));
}

TEST_F(BoardWithFakeEngine, EngineAnswersTheMoveAndTakeBacksRemoveMoves) {
  start("first");
  EXPECT_EQ(session_->play(token_, {7, 7}).status, 200);
  json s = waitForState(movesAre({{7, 7}, {0, 0}}));
  EXPECT_EQ(s["engine"]["status"], "idle");
  EXPECT_EQ(s["toMove"], "black");

  ASSERT_EQ(session_->takeBack(token_).status, 200);
  ASSERT_EQ(session_->takeBack(token_).status, 200);
  s = waitForState(movesAre({}));
  EXPECT_EQ(s["engine"]["status"], "idle");  // black to move: the engine (white) waits
  EXPECT_EQ(session_->takeBack(token_).status, 409);

  // The engine plays the side to move on request, whichever side that is.
  ASSERT_EQ(session_->engineMove(token_).status, 200);
  waitForState(movesAre({{0, 0}}));
  EXPECT_TRUE(notices_.empty()) << notices_.front();
}

TEST_F(BoardWithFakeEngine, EnginePlayingBlackOpensANewGame) {
  start("first");
  ASSERT_EQ(session_->setEngine(token_, EngineSide::Black, 500).status, 200);
  waitForState(movesAre({{0, 0}}));  // black to move at once
  ASSERT_EQ(session_->newGame(token_, 7, 5, FiveRule::Freestyle).status, 200);
  const json s = waitForState(movesAre({{0, 0}}));
  EXPECT_EQ(s["width"], 7);
  EXPECT_EQ(s["height"], 5);
  EXPECT_EQ(s["rule"], "freestyle");
}

TEST_F(BoardWithFakeEngine, AnAnalysisThatEndsByItselfIsNotStartedAgain) {
  start("first");
  ASSERT_EQ(session_->setEngine(token_, EngineSide::None, 1000).status, 200);
  ASSERT_EQ(session_->analyse(token_, true, 2).status, 200);
  // The fake answers at once, as the engine does when the game is decided within its reach.
  waitForState([](const json& s) { return s["analysis"]["on"] == true && s["engine"]["status"] == "idle"; });
  // A new position is analysed again.
  ASSERT_EQ(session_->play(token_, {3, 3}).status, 200);
  const json s = waitForState([](const json& state) { return state["engine"]["status"] == "idle"; });
  EXPECT_EQ(s["moves"], json({{3, 3}}));  // analysis never plays a move
}

TEST_F(BoardWithFakeEngine, EngineThatDiesIsRestartedWithTheCurrentPosition) {
  start("crashonce");
  ASSERT_EQ(session_->play(token_, {7, 7}).status, 200);
  const json s = waitForState(movesAre({{7, 7}, {0, 0}}));
  EXPECT_EQ(s["engine"]["restarts"], 1);
  ASSERT_FALSE(notices_.empty());
  EXPECT_NE(notices_.front().find("restarted with the current position"), std::string::npos) << notices_.front();
}

TEST_F(BoardWithFakeEngine, EngineThatKeepsDyingIsLeftAloneUntilTheNextRequest) {
  start("crash");
  ASSERT_EQ(session_->play(token_, {7, 7}).status, 200);
  json s = waitForState([](const json& state) { return state["engine"]["gaveUp"] == true; });
  EXPECT_EQ(s["moves"], json({{7, 7}}));
  EXPECT_EQ(s["engine"]["status"], "idle");
  EXPECT_EQ(s["engine"]["restarts"], 2);
  // The page can still play both sides by hand.
  ASSERT_EQ(session_->setEngine(token_, EngineSide::None, 1000).status, 200);
  EXPECT_EQ(session_->play(token_, {8, 8}).status, 200);
  // Asking for a move tries the engine again.
  ASSERT_EQ(session_->engineMove(token_).status, 200);
  s = waitForState([](const json& state) { return state["engine"]["restarts"] == 4; });
  EXPECT_EQ(s["moves"], json({{7, 7}, {8, 8}}));
}

TEST_F(BoardWithFakeEngine, OnePageDrivesTheBoardAndOthersFollowIt) {
  start("first");
  const int driver = session_->openStream(token_);
  EXPECT_EQ(session_->claim().status, 409);
  EXPECT_EQ(session_->play("", {7, 7}).status, 409);
  EXPECT_EQ(session_->play("someone-else", {7, 7}).status, 409);
  // The driving page closes: the board is free, and the next page takes it.
  session_->closeStream(driver);
  waitForState([](const json& s) { return s["ownerPresent"] == false; });
  const Reply next = session_->claim();
  ASSERT_EQ(next.status, 200);
  EXPECT_EQ(session_->play(token_, {7, 7}).status, 409);
  EXPECT_EQ(session_->play(next.body["token"], {7, 7}).status, 200);
}

}  // namespace
}  // namespace tarvin::webboard
