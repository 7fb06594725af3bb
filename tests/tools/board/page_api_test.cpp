// The page's API: every malformed or out-of-range request gets a clear error and leaves the
// game as it was.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "tools/board/page_api.h"

namespace tarvin::webboard {
namespace {

// One session takes the whole table in turn, each body going in as raw text the way a page would
// send it. The stone on 7,7 gives the cases something to collide with: the point is taken, and
// with one move played a step to ply 2 is outside 0 to 1.
TEST_F(BoardWithFakeEngine, BadRequestsGetAClearErrorAndChangeNothing) {
  start("first");
  // With the engine on neither side, no reply to 7,7 can arrive later and make the two snapshots
  // differ.
  ASSERT_EQ(session_->setEngine(token_, EngineSide::None, 1000).status, 200);
  ASSERT_EQ(session_->play(token_, {7, 7}).status, 200);
  // The game and the settings; the engine's own fields may change as it starts up.
  const auto game = [&] {
    json s = session_->state();
    // The values go into an array by position, so two snapshots are equal only if every one of
    // them is.
    return json{s["moves"],          s["shown"],          s["width"],
                s["height"],         s["engine"]["side"], s["engine"]["turnMs"],
                s["engine"]["level"], s["engine"]["evaluation"], s["analysis"]};
  };
  const json before = game();

  // The valid token without its braces, so each case adds its own fields and fails on those, not
  // with the 409 for a foreign token.
  const std::string t = "\"token\":\"" + token_ + "\"";
  // Coordinates meet two limits: 99999999999 already fails the field's own range, while 15 passes
  // that and is refused by the 15x15 board, whose last column is 14. The unknown action carries no
  // token and still gets 404, so the action name is judged before the driver.
  const struct {
    const char* action;
    std::string body;
    // 400 means the request itself is wrong; 409 means it is well formed but the point is taken or
    // another page drives the board.
    int status;
    const char* error;
  } cases[] = {
      {"play", "{", 400, "the request is not valid JSON"},
      {"play", "[7,7]", 400, "the request must be a JSON object"},
      {"play", "{" + t + ",\"y\":7}", 400, "'x' is missing"},
      {"play", "{" + t + ",\"x\":\"7\",\"y\":7}", 400, "'x' must be a whole number"},
      {"play", "{" + t + ",\"x\":7.5,\"y\":7}", 400, "'x' must be a whole number"},
      {"play", "{" + t + ",\"x\":7,\"y\":7}", 409, "point 7,7 is already taken"},
      {"play", "{" + t + ",\"x\":15,\"y\":0}", 400, "point 15,0 is off the 15x15 board"},
      {"play", "{" + t + ",\"x\":99999999999,\"y\":0}", 400, "'x' must be from -1000 to 1000, not 99999999999"},
      {"new", "{" + t + ",\"width\":4,\"height\":15}", 400, "'width' must be from 5 to 20, not 4"},
      {"new", "{" + t + ",\"width\":15,\"height\":21}", 400, "'height' must be from 5 to 20, not 21"},
      {"new", "{" + t + ",\"width\":15,\"height\":15,\"rule\":\"renju\"}", 400,
       "'rule' must be freestyle, standard or caro"},
      {"step", "{" + t + ",\"ply\":2}", 400, "move number 2 is outside 0 to 1"},
      {"engine", "{" + t + ",\"side\":\"red\",\"turnMs\":1000}", 400, "'side' must be black, white or none"},
      {"engine", "{" + t + ",\"side\":\"white\",\"turnMs\":50}", 400, "'turnMs' must be from 100 to 600000, not 50"},
      {"analyse", "{" + t + ",\"on\":\"yes\",\"lines\":2}", 400, "'on' must be true or false"},
      {"analyse", "{" + t + ",\"on\":true,\"lines\":9}", 400, "'lines' must be from 1 to 5, not 9"},
      {"load", "{" + t + ",\"record\":5}", 400, "'record' must be text"},
      {"strength", "{" + t + ",\"level\":0,\"evaluation\":\"standard\"}", 400, "'level' must be from 1 to 6, not 0"},
      {"strength", "{" + t + ",\"level\":3,\"evaluation\":\"neural\"}", 400,
       "'evaluation' must be standard, learned or network"},
      // A record is text from the page; a path is just a bad line, never a file to open.
      {"load", "{" + t + ",\"record\":\"/etc/passwd\"}", 400, "not a game record: bad line '/etc/passwd'"},
      {"load", "{" + t + ",\"record\":\"size 15,15\\nmoves 1\\n99,99\\n\"}", 400,
       "the record's game is not legal: move 1: point 99,99 is off the 15x15 board"},
      {"load", "{" + t + ",\"record\":\"size 15,15\\nmoves 3\\n1,1\\n\"}", 400, "not a game record: bad line 'moves 3'"},
      {"load", "{" + t + ",\"record\":\"" + std::string(MaxRecordChars + 1, 'x') + "\"}", 400,
       "'record' is longer than 65536 characters"},
      {"play", "{\"token\":\"stolen\",\"x\":1,\"y\":1}", 409,
       "board in use: another tab or window drives this board; this one follows it read-only"},
      {"dance", "{}", 404, "no action 'dance'"},
  };
  for (const auto& c : cases) {
    // The text is cut to 80 characters because one body holds a record longer than MaxRecordChars.
    SCOPED_TRACE(std::string(c.action) + " " + c.body.substr(0, 80));
    const Reply r = handleAction(*session_, c.action, c.body);
    EXPECT_EQ(r.status, c.status);
    // A reply without an error field reads as empty text and fails the comparison instead of
    // stopping the test.
    EXPECT_EQ(r.body.value("error", ""), c.error);
  }
  // Compared once after all cases, so a single request that got through and changed a listed value
  // shows up here.
  EXPECT_EQ(game(), before);
}

// The requests build on each other: the engine is taken off both sides first, so only stones sent
// here reach the board. The values sit on the limits: 100 ms, a 20x5 board and its far corner
// 19,4.
TEST_F(BoardWithFakeEngine, GoodRequestsReachTheSession) {
  start("first");
  const std::string t = "\"token\":\"" + token_ + "\"";
  EXPECT_EQ(handleAction(*session_, "engine", "{" + t + ",\"side\":\"none\",\"turnMs\":100}").status, 200);
  EXPECT_EQ(handleAction(*session_, "new", "{" + t + ",\"width\":20,\"height\":5,\"rule\":\"standard\"}").status, 200);
  EXPECT_EQ(session_->state()["rule"], "standard");
  EXPECT_EQ(handleAction(*session_, "play", "{" + t + ",\"x\":19,\"y\":4}").status, 200);
  // This record has a comment line and CRLF line ends, and it replaces the 20x5 game with a 9x9
  // one.
  EXPECT_EQ(handleAction(*session_, "load",
                         "{" + t + ",\"record\":\"# tarvin-match\\r\\nsize 9,9\\r\\nopening 1\\r\\n4,4\\r\\nmoves 1\\r\\n3,3\\r\\n\"}")
                .status,
            200);
  EXPECT_EQ(handleAction(*session_, "strength", "{" + t + ",\"level\":2,\"evaluation\":\"learned\"}").status, 200);
  const json s = session_->state();
  EXPECT_EQ(s["engine"]["level"], 2);
  EXPECT_EQ(s["engine"]["evaluation"], "learned");
  EXPECT_EQ(s["width"], 9);
  // The opening stone 4,4 and the played move 3,3 come back as one list, opening first; 19,4 from
  // the game before is gone.
  EXPECT_EQ(s["moves"], json({{4, 4}, {3, 3}}));
  // The side set at the start outlives the new game, the load and the change of strength.
  EXPECT_EQ(s["engine"]["side"], "none");
}

}  // namespace
}  // namespace tarvin::webboard
