// Tests of the command loop: order of replies, commands refused while searching, hostile lines.
#include "app/command_loop.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/input_queue.h"
#include "app/startup.h"
#include "session.h"
#include "search_environment.h"

namespace tarvin {
namespace {

using testing::runSession;

struct SessionCase {
  std::string input;
  std::string expected;
};

TEST(CommandLoop, AnswersLinesInOrder) {
  const SessionCase cases[] = {
      // Unknown lines are answered with the upper-cased, trimmed line.
      {"hello world\n  start15  \nSTART\t15\n", "UNKNOWN HELLO WORLD\nUNKNOWN START15\nUNKNOWN START\t15\n"},
      // Empty lines never reach the loop; a line of blanks does, and is empty after trimming.
      {"\n\n \t \nhello\n", "UNKNOWN \nUNKNOWN HELLO\n"},
      // Lower case and leading blanks are matched; the silent commands answer nothing.
      {"   eval\nparams 01111 0 0101\ninfo\nyxswap2step2\nwstart 15\n", ""},
      // WRAPPER makes END say so; nothing after END is run.
      {"wrapper\nEND\nhello\n", "MESSAGE END\n"},
      {"END\nhello\n", ""},
      // END with blanks around it is not seen by the reader, but the loop still ends on it.
      {"  END \nhello\n", ""},
      // CR LF line ends: an empty line stays out of the loop, a line of blanks reaches it.
      {"hello\r\nWRAPPER\r\nEND\r\nagain\r\n", "UNKNOWN HELLO\nMESSAGE END\n"},
      {"\r\n \r\nhello\r\n", "UNKNOWN \nUNKNOWN HELLO\n"},
  };
  for (const SessionCase& c : cases) {
    EXPECT_EQ(runSession(c.input), c.expected) << c.input;
  }
}

TEST(CommandLoop, AboutIdentifiesTheEngine) {
  std::string output = runSession("ABOUT\n");
  std::regex shape(
      R"(name="Tarvin", version="\d+\.\d+\.\d+-[A-Za-z0-9._]+-[0-9a-f]{8}", build="[A-Za-z0-9_]+", )"
      R"(variant="Caro5", author="Quessel", country="[A-Z]{2}"\n)");
  EXPECT_TRUE(std::regex_match(output, shape)) << output;
}

TEST(CommandLoop, RefusesAllButFourCommandsWhileSearching) {
  GameController controller(testing::testEngine());
  controller.setSearching(true);
  std::string output = runSession(controller,
                                  "turn 7,8\nABOUT\nyxstop\nYXRESULT\nYXQUERYDATABASEALL\n"
                                  "DONE\nnonsense\nWRAPPER\nEND\n");
  EXPECT_EQ(output,
            "MESSAGE : BAD COMMAND TURN 7,8 IN SEARCH MODE\n"
            "MESSAGE : BAD COMMAND ABOUT IN SEARCH MODE\n"
            "MESSAGE RESULT NONE\n"
            "MESSAGE : BAD COMMAND NONSENSE IN SEARCH MODE\n"
            "MESSAGE : BAD COMMAND WRAPPER IN SEARCH MODE\n");
  EXPECT_FALSE(controller.settings().wrapperMode);
}

TEST(CommandLoop, StartupCommandsComeFirstAndSplitAtDollar) {
  const SessionCase cases[] = {
      {"wrapper$#hello#world#", "UNKNOWN HELLO WORLD\nMESSAGE END\n"},
      // A final "$" leaves an empty last line, answered as unknown.
      {"hello$", "UNKNOWN HELLO\nUNKNOWN \nMESSAGE END\n"},
      {"$", "UNKNOWN \nUNKNOWN \nMESSAGE END\n"},
      {"##", "MESSAGE END\n"},
  };
  for (const SessionCase& c : cases) {
    std::vector<std::string> words = {"commands", c.input};
    GameController controller(testing::testEngine());
    queueStartupCommands(controller, parseCommandLine(words));
    GameSettings settings = controller.settings();
    settings.wrapperMode = true;
    controller.changeSettings(settings);
    EXPECT_EQ(runSession(controller, "END\n"), c.expected) << c.input;
  }
}

TEST(CommandLoop, SurvivesHostileLinesAndAnswersTheNextCommand) {
  std::string nulLine("ab\0cd", 5);
  std::string longLine(100000, 'q');
  std::string input = nulLine + "\n\x01\xff\xfe garbage\n" + longLine + "\r\n" + "WRAPPER\nEND\n";
  std::string expected = "UNKNOWN " + std::string("AB\0CD", 5) + "\nUNKNOWN \x01\xff\xfe GARBAGE\n" +
                         "UNKNOWN " + std::string(100000, 'Q') + "\nMESSAGE END\n";
  EXPECT_EQ(runSession(input), expected);
}

TEST(CommandLoop, EndsWhenInputEndsWithoutEnd) {
  GameController controller(testing::testEngine());
  GameSettings settings = controller.settings();
  settings.wrapperMode = true;
  controller.changeSettings(settings);
  // No END: the loop drains the queue and returns, without END's reply.
  EXPECT_EQ(runSession(controller, "hello"), "UNKNOWN HELLO\n");
}

TEST(CommandLoop, TakesASearchsMoveOverInItsPlaceAmongTheLines) {
  testing::LogFolder noLog("");
  testing::CapturedOutput output;
  GameController controller(testing::testEngine());
  GameSettings settings = controller.settings();
  settings.maxDepth = 2;
  controller.changeSettings(settings);
  controller.replaceBoard(15, 15);
  controller.putOpponentMove(7, 7);
  queueLine(controller, "before");
  controller.think();
  controller.engine().waitForSearchFinished();
  // The search is over, but its move waits behind the line queued before it ended: neither the
  // board nor the searching flag has changed, and no move has gone out.
  EXPECT_TRUE(controller.searching());
  EXPECT_EQ(controller.board().moveCount(), 1u);
  EXPECT_FALSE(std::regex_search(output.text(), std::regex(R"((^|\n)\d+,\d+\n)"))) << output.text();
  queueLine(controller, "after");
  controller.input().close();
  runCommandLoop(controller);
  // The line before the hand-over is refused as during a search; the move is placed and replied
  // then, and the line after it finds the engine ready.
  EXPECT_FALSE(controller.searching());
  ASSERT_EQ(controller.board().moveCount(), 2u);
  const Move placed = controller.board().moves().back();
  const std::string move = std::to_string(placed.x()) + "," + std::to_string(placed.y());
  EXPECT_TRUE(output.text().ends_with("MESSAGE : BAD COMMAND BEFORE IN SEARCH MODE\n" + move +
                                      "\nUNKNOWN AFTER\n"))
      << output.text();
}

TEST(CommandLoop, RunsTheQueuedLinesAndReturnsWhenNoneIsLeft) {
  testing::LogFolder noLog("");
  testing::CapturedOutput output;
  GameController controller(testing::testEngine());
  controller.input().answerAtOnceWhenEmpty();
  // A position read from queued lines, then a question about it: run at once, and the engine
  // goes on.
  for (const char* line : {"START 15", "YXBOARD", "7,7,1", "8,8,2", "DONE", "YXRESULT"})
    queueLine(controller, line);
  EXPECT_TRUE(runQueuedCommands(controller));
  EXPECT_EQ(output.text(), "OK\nMESSAGE RESULT NONE\n");
  EXPECT_EQ(controller.board().moveCount(), 2u);
  // Nothing after END is run, and the engine says it has ended.
  for (const char* line : {"hello", "END", "again"}) queueLine(controller, line);
  EXPECT_FALSE(runQueuedCommands(controller));
  EXPECT_EQ(output.text(), "OK\nMESSAGE RESULT NONE\nUNKNOWN HELLO\n");
}

TEST(InputReader, StopsReadingAtEndSentWithCarriageReturnAndLineFeed) {
  InputQueue queue;
  std::istringstream in("hello\r\nEND\r\nnext\r\n");
  readInput(queue, in);
  EXPECT_EQ(queue.take(), "hello");
  EXPECT_EQ(queue.take(), "END");
  EXPECT_FALSE(queue.take());
  // Nothing after END was read: a reader stuck on a pipe that stays open would outlive the run.
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, "next\r");
}

TEST(NextLine, KeepsTheReceivedLetterCaseBesideTheUpperCasedText) {
  testing::LogFolder noLog("");
  GameController controller(testing::testEngine());
  queueLine(controller, "  /Data/My Games.DB \r");
  controller.input().close();
  std::optional<InputLine> line = nextInputLine(controller);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "/DATA/MY GAMES.DB");
  EXPECT_EQ(line->raw, "/Data/My Games.DB");
  EXPECT_FALSE(nextInputLine(controller));
}

}  // namespace
}  // namespace tarvin
