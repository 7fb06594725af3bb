// Tests of the analysis commands: blocked points, best lines, information and clearing the table.
#include "app/analysis_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/game_controller.h"
#include "board/board.h"
#include "engine/engine_test_access.h"
#include "search/tt.h"
#include "session.h"
#include "engine/thread_pool.h"
#include "search_environment.h"

namespace tarvin {
namespace {

using testing::runSession;

// Plays scripted sessions of command text and compares the replies, and then the state left
// behind, with what each case expects. A test that looks at state afterwards makes its own
// GameController and hands it to runSession; a test of replies alone passes just the text. The
// engine behind testing::testEngine() is shared, so its line count and table outlive a controller.
// Tests that depend on such state therefore set it up themselves before they run a command.
TEST(AnalysisCommands, BlockedPointsAreKeptUndoneAndReset) {
  const struct {
    const char* input;
    const char* replies;
    std::vector<Move> blocked;
  } cases[] = {
      {"YXBLOCK\n7,7\nDONE\nYXBLOCKUNDO\n7,7\nDONE\n", "", {}},
      // The same point twice is kept twice; one undo removes both.
      {"YXBLOCK\n7,7\n7,7\n3, 4\nDONE\n", "",
       {Move::at(7, 7, Content::Empty), Move::at(7, 7, Content::Empty), Move::at(3, 4, Content::Empty)}},
      {"YXBLOCK\n7,7\n7,7\n3,4\nDONE\nYXBLOCKUNDO\n7,7\ndone\n", "", {Move::at(3, 4, Content::Empty)}},
      // A bad line ends the list; the points before it stay, the lines after it are commands.
      {"YXBLOCK\n1,2\n7\nDONE\n",
       "ERROR x,y or DONE expected after YXBLOCK\nUNKNOWN DONE\n", {Move::at(1, 2, Content::Empty)}},
      {"YXBLOCK\n1,2\nDONE\nYXBLOCKUNDO\n1,2,3\n",
       "ERROR x,y or DONE expected after YXBLOCK\n", {Move::at(1, 2, Content::Empty)}},
      // Coordinates beyond the point code are skipped: 100,100 must not block 7,4.
      {"YXBLOCK\n100,100\n-1,3\n31,31\nDONE\n", "", {Move::at(31, 31, Content::Empty)}},
      {"YXBLOCK\n4,4\nDONE\nYXBLOCKUNDO\n100,100\nDONE\n", "", {Move::at(4, 4, Content::Empty)}},
      {"YXBLOCK\n4,4\nDONE\nYXBLOCKRESET\n", "", {}},
  };
  for (const auto& c : cases) {
    // A new controller for each case, so points blocked by one case cannot show up in the next.
    GameController controller(testing::testEngine());
    EXPECT_EQ(runSession(controller, c.input), c.replies) << c.input;
    // Comparing whole lists checks order and duplicates too: 7,7 sent twice must appear twice.
    EXPECT_EQ(controller.blockedPoints(), c.blocked) << c.input;
    // Holds even for the cases whose list ends in an error, since receiving the command is enough.
    EXPECT_TRUE(controller.guiMode());
  }
}

TEST(AnalysisCommands, ABlockedCentreOnAnEmptyBoardStillGetsAMove) {
  GameController controller(testing::testEngine());
  // 7,7 is the centre of a 15 by 15 board. Depth 1 keeps the search short.
  const std::string output =
      runSession(controller, "START 15\nINFO MAX_DEPTH 1\nYXBLOCK\n7,7\nDONE\nBEGIN\n");
  // Cuts out the last line. The search for a line break starts at size - 2, just before the final
  // one: in "MESSAGE a\n8,7\n" (14 characters) it starts at 12, finds the break at 9 and keeps
  // "8,7\n". With a single line nothing is found, and npos + 1 wraps to 0, which keeps the whole
  // text.
  const std::string last = output.substr(output.rfind('\n', output.size() - 2) + 1);
  int x = -1, y = -1;
  // Stops the test here if no move was printed, because x and y would still be -1 and are used as
  // board coordinates below.
  ASSERT_EQ(std::sscanf(last.c_str(), "%d,%d", &x, &y), 2) << output;
  EXPECT_NE(pointIndex(x, y), pointIndex(7, 7));
  EXPECT_EQ(controller.board().cell(pointIndex(x, y)), Content::Colour1);
}

TEST(AnalysisCommands, InformationReplies) {
  // The two games with a five differ only in the stone 9,9,2: nine stones give BLACK and ten give
  // WHITE, although the five has colour code 1 in both.
  const struct {
    const char* input;
    const char* replies;
  } cases[] = {
      {"START 15\nYXBOARD\n7,7,1\n8,8,2\nDONE\nYXSHOWFORBID\n", "OK\nFORBID .\n"},
      {"YXRESULT\n", "MESSAGE RESULT NONE\n"},
      // A five with an odd number of stones was made by the first player.
      {"START 15\nYXBOARD\n0,0,1\n0,1,2\n1,0,1\n1,1,2\n2,0,1\n2,1,2\n3,0,1\n3,1,2\n4,0,1\n"
       "DONE\nYXRESULT\n",
       "OK\nMESSAGE RESULT BLACK\n"},
      {"START 15\nYXBOARD\n9,9,2\n0,0,1\n0,1,2\n1,0,1\n1,1,2\n2,0,1\n2,1,2\n3,0,1\n3,1,2\n4,0,1\n"
       "DONE\nYXRESULT\n",
       "OK\nMESSAGE RESULT WHITE\n"},
      // Six in a row is no five.
      {"START 15\nYXBOARD\n0,0,1\n1,0,1\n2,0,1\n4,0,1\n5,0,1\n3,0,1\nDONE\nYXRESULT\n",
       "OK\nMESSAGE RESULT NONE\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(runSession(c.input), c.replies) << c.input;
  // The thread figure depends on the machine, so the expected text is put together at run time.
  EXPECT_EQ(runSession("YXSHOWINFO\n"), "MESSAGE INFO MAX_THREAD_NUM " +
                                           std::to_string(machineThreadCapacity()) +
                                           "\nMESSAGE INFO MAX_HASH_SIZE 26\n");

  // Every point taken without a five: a draw.
  std::string full = "START 5\nYXBOARD\n";
  // Fills all 25 points with code 3 instead of the players' 1 and 2, so the board is full and
  // neither colour has a line.
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) full += std::to_string(x) + "," + std::to_string(y) + ",3\n";
  EXPECT_EQ(runSession(full + "DONE\nYXRESULT\n"), "OK\nMESSAGE RESULT DRAW\n");
}

TEST(AnalysisCommands, NBestSetsTheLineCountAndThinksEvenWhenRefused) {
  const struct {
    const char* argument;
    const char* replies;
    size_t multiPV;
  } cases[] = {
      {"3", "", 3},
      {"0", "ERROR bad PV count\n", 1},
      {"", "ERROR bad PV count\n", 1},
      {"2,3", "ERROR bad PV count\n", 1},
  };
  for (const auto& c : cases) {
    GameController controller(testing::testEngine());
    testing::muteSearches(controller);
    // The first case leaves 3 in the shared engine. Without this reset the refused counts, which
    // must leave the value alone, would be compared with that 3.
    EngineTestAccess::threads(testing::testEngine()).setMultiPV(1);
    // A depth no finished search leaves behind. Otherwise the 1 from the previous case would pass
    // for a new search.
    EngineTestAccess::threads(testing::testEngine()).mainThread()->completedDepth = -1;
    EXPECT_EQ(runSession(controller, std::string("YXNBEST ") + c.argument + "\n"), c.replies);
    EXPECT_EQ(EngineTestAccess::threads(testing::testEngine()).multiPV(), c.multiPV) << c.argument;
    EXPECT_EQ(EngineTestAccess::threads(testing::testEngine()).mainThread()->completedDepth, 1) << "searched after YXNBEST " << c.argument;
  }
  // Leaves one line for later tests even when a case above has failed.
  EngineTestAccess::threads(testing::testEngine()).setMultiPV(1);
}

TEST(AnalysisCommands, HashClearEmptiesTheTable) {
  GameController controller(testing::testEngine());
  testing::muteSearches(controller);
  runSession(controller, "START 15\nBOARD\n7,7,2\nDONE\n");
  // Counts written entries over the full cluster count, not just the usable part, by the rule that
  // key32 is 0 until an entry is written. The table is fetched anew on each call because clearing
  // may replace its memory.
  auto used = [] {
    size_t entries = 0;
    for (uint32_t i = 0; i < EngineTestAccess::table(testing::testEngine()).clusterCount(); ++i)
      for (const TTEntry& e : EngineTestAccess::table(testing::testEngine()).clusters()[i].entry) entries += e.key32() != 0;
    return entries;
  };
  // Without entries from the search the check after clearing would prove nothing.
  EXPECT_GT(used(), 0u);
  runSession(controller, "YXHASHCLEAR\n");
  // Needs no wait for the loader: pages still coming in already read as zero.
  EXPECT_EQ(used(), 0u);
}

}  // namespace
}  // namespace tarvin
