// YXSETDATABASE, YXQUERYDATABASEALL and the life of the controller's database.
#include "app/database_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/database_query.h"
#include "database/position_key.h"
#include "session.h"
#include "support/scratch_folder.h"
#include "search_environment.h"

namespace tarvin {
namespace {

using testing::runSession;
using testing::ScratchFolder;

std::vector<Move> movesOf(std::initializer_list<std::pair<int, int>> points) {
  std::vector<Move> moves;
  for (auto [x, y] : points)
    moves.push_back(Move::at(x, y, moves.size() % 2 == 0 ? Content::Colour1 : Content::Colour2));
  return moves;
}

DatabaseRecord positionRecord(const std::vector<Move>& moves, uint8_t result, int16_t score,
                              uint16_t depth) {
  DatabaseRecord r = makePositionKey(moves, 15, 15);
  r.setScore(score);
  r.setDepth(depth);
  r.setResult(result);
  return r;
}

// The records of a database file as a fresh load sees them.
std::vector<DatabaseRecord> recordsInFile(const std::string& path) {
  Database d(path);
  d.load();
  return d.records;
}

TEST(DatabaseCommands, QueryRepliesDependOnTheSwitchAndTheOpenDatabase) {
  struct Case {
    bool useDatabase;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {false, "YXQUERYDATABASEALL\n7,7\nDONE\n", ""},
      {true, "YXQUERYDATABASEALL\n7,7\nDONE\n",
       "MESSAGE DATABASE REFRESH\nMESSAGE DATABASE DONE\n"},
      // A bad line ends the list with the error; the lines after it are commands.
      {true, "YXQUERYDATABASEALL\n7,7\n8\nDONE\n",
       "ERROR x,y or DONE expected after YXQUERYDATABASEALL\nUNKNOWN DONE\n"},
      {false, "YXQUERYDATABASEALL\n7,7,1\n",
       "ERROR x,y or DONE expected after YXQUERYDATABASEALL\n"},
  };
  for (const Case& c : cases) {
    GameController controller(testing::testEngine());
    controller.setDatabaseUse(c.useDatabase);
    EXPECT_EQ(runSession(controller, c.input), c.expected) << c.input;
    EXPECT_TRUE(controller.guiMode());
  }
}

TEST(DatabaseCommands, QueryReportsTheKnownCandidatesOfTheCurrentPosition) {
  GameController controller(testing::testEngine());
  runSession(controller, "START 15\nYXBOARD\n7,7,1\n8,8,2\nDONE\n");
  controller.setDatabaseUse(true);
  controller.replaceDatabase(std::make_unique<Database>(""), "");
  Database& db = *controller.database();
  // Stored under the mirror image in the main diagonal, which maps the two stones on
  // themselves: it answers for X at 6,7 and at 7,6 alike.
  mergeRecord(db, positionRecord(movesOf({{7, 7}, {8, 8}, {7, 6}}), ResultWin, 31990, 3));
  mergeRecord(db, positionRecord(movesOf({{7, 7}, {8, 8}, {9, 9}}), ResultUnknown, -40, 12));
  // Depth 0: nothing searched, not reported.
  mergeRecord(db, positionRecord(movesOf({{7, 7}, {8, 8}, {7, 8}}), ResultLoss, 5, 0));
  // Far from the stones: no candidate leads there.
  mergeRecord(db, positionRecord(movesOf({{7, 7}, {8, 8}, {0, 0}}), ResultWin, 100, 7));
  // The same stones with the players exchanged is another position.
  mergeRecord(db, positionRecord(movesOf({{8, 8}, {7, 7}, {9, 7}}), ResultWin, 100, 7));

  EXPECT_EQ(runSession(controller, "YXQUERYDATABASEALL\n7,7\n8,8\nDONE\n"),
            "MESSAGE DATABASE REFRESH\n"
            "MESSAGE DATABASE 6 7 119 31990 3\n"
            "MESSAGE DATABASE 7 6 119 31990 3\n"
            "MESSAGE DATABASE 9 9 255 -40 12\n"
            "MESSAGE DATABASE DONE\n");
  EXPECT_EQ(controller.queryMoves(),
            (std::vector<Move>{Move::at(7, 7, Content::Empty), Move::at(8, 8, Content::Empty)}));

  // A position that holds a five has no candidates.
  runSession(controller, "YXBOARD\n0,0,1\n0,1,1\n0,2,1\n0,3,1\n0,4,1\n9,9,2\nDONE\n");
  EXPECT_EQ(runSession(controller, "YXQUERYDATABASEALL\nDONE\n"),
            "MESSAGE DATABASE REFRESH\nMESSAGE DATABASE DONE\n");
}

TEST(DatabaseCommands, SetDatabaseOpensThePathAsWrittenAndSavesTheDatabaseItReplaces) {
  ScratchFolder folder;
  const std::string mixed = folder.file("Openings.Db");
  const std::string other = folder.file("second.db");
  const DatabaseRecord stored = positionRecord(movesOf({{7, 7}}), ResultUnknown, 12, 4);
  const DatabaseRecord learned = positionRecord(movesOf({{7, 7}, {8, 7}}), ResultLoss, -31990, 9);
  {
    Database seed(mixed);
    mergeRecord(seed, stored);
    seed.save();
  }
  {
    // The same name in capitals: the file that an upper-cased path would open.
    Database decoy(folder.file("OPENINGS.DB"));
    mergeRecord(decoy, learned);
    decoy.save();
  }

  GameController controller(testing::testEngine());
  EXPECT_EQ(runSession(controller, "YXSETDATABASE\n  " + mixed + " \n"), "");
  EXPECT_EQ(controller.databasePath(), mixed);
  ASSERT_TRUE(controller.database());
  EXPECT_EQ(controller.database()->path, mixed);
  EXPECT_EQ(controller.database()->records, std::vector<DatabaseRecord>{stored});
  EXPECT_FALSE(controller.database()->dirty);
  EXPECT_TRUE(controller.guiMode());

  // Replacing it saves what it learned; a file that does not exist gives an empty database.
  mergeRecord(*controller.database(), learned);
  EXPECT_EQ(runSession(controller, "yxsetdatabase\n" + other + "\n"), "");
  EXPECT_EQ(recordsInFile(mixed), (std::vector<DatabaseRecord>{stored, learned}));
  EXPECT_EQ(recordsInFile(mixed + ".bak"), std::vector<DatabaseRecord>{stored});
  EXPECT_EQ(controller.databasePath(), other);
  EXPECT_TRUE(controller.database()->records.empty());

  // Switching the use off saves and keeps the database open; switching it on writes nothing.
  mergeRecord(*controller.database(), stored);
  EXPECT_EQ(runSession(controller, "INFO USEDATABASE 1\n"), "");
  EXPECT_TRUE(controller.usesDatabase());
  EXPECT_FALSE(std::filesystem::exists(other));
  EXPECT_EQ(runSession(controller, "INFO USEDATABASE -2\n"), "");
  EXPECT_FALSE(controller.usesDatabase());
  EXPECT_EQ(recordsInFile(other), std::vector<DatabaseRecord>{stored});
  ASSERT_TRUE(controller.database());

  // The end of the run saves it once more.
  mergeRecord(*controller.database(), learned);
  closeDatabase(controller);
  EXPECT_FALSE(controller.database());
  EXPECT_EQ(recordsInFile(other), (std::vector<DatabaseRecord>{stored, learned}));
}

TEST(DatabaseCommands, AStoredWinChoosesTheMoveAndOutlastsTheSearchsOwnResult) {
  const std::vector<Move> won = movesOf({{7, 7}, {8, 8}, {8, 7}, {5, 9}, {6, 6}});
  GameController controller(testing::testEngine());
  controller.replaceDatabase(std::make_unique<Database>(""), "");
  mergeRecord(*controller.database(), positionRecord(won, ResultWin, -31980, 6));
  const std::string output = runSession(
      controller,
      "INFO USEDATABASE 1\nINFO TIME_LEFT 0\nINFO MAX_DEPTH 2\nSTART 15\n"
      "BOARD\n7,7,1\n8,8,2\n8,7,1\n5,9,2\nDONE\nEND\n");
  EXPECT_TRUE(output.starts_with("OK\n")) << output;
  EXPECT_TRUE(output.ends_with("\n6,6\n")) << output;
  // The search's own undecided result for that position does not replace the stored win.
  const DatabaseAnswer known = query(*controller.database(), makePositionKey(won, 15, 15));
  EXPECT_EQ(known, (DatabaseAnswer{ResultWin, -31980, 6}));
}

TEST(DatabaseCommands, TheControllerSavesItsDatabaseWhenItIsDestroyed) {
  ScratchFolder folder;
  const std::string path = folder.file("games.db");
  const DatabaseRecord learned = positionRecord(movesOf({{3, 4}}), ResultWin, 31995, 2);
  {
    GameController controller(testing::testEngine());
    openDatabase(controller, path);
    mergeRecord(*controller.database(), learned);
  }
  EXPECT_EQ(recordsInFile(path), std::vector<DatabaseRecord>{learned});
}

}  // namespace
}  // namespace tarvin
