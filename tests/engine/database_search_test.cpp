// The search and the position database: stored results bound the root moves, and a finished
// search leaves its results in the database.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <span>

#include "board/board.h"
#include "database/database.h"
#include "database/database_query.h"
#include "database/position_key.h"
#include "engine/engine_test_access.h"
#include "recording_controller.h"
#include "search_setup.h"
#include "support/diagram.h"
#include "engine/search_database.h"
#include "engine/start_thinking.h"
#include "engine/thread_pool.h"

namespace tarvin {
namespace {

// A controller with a database of its own. It notes how many records the database held at the
// moment the search handed its move over, as the command thread would have found them.
class DatabaseController : public testing::RecordingController {
 public:
  explicit DatabaseController(std::string path = "") : database(std::move(path)) {}

  // The base controller returns null here, so its searches run without a database; returning this
  // one is what makes the search consult and fill it.
  Database* activeDatabase() override { return &database; }
  // The lock is handed to the caller, which holds the database for as long as it keeps the
  // returned object. searchEnded takes the same non-recursive mutex, so a search must release this
  // lock before handing its move over or it would block itself.
  std::unique_lock<std::mutex> lockDatabase() override { return std::unique_lock(mutex); }
  void searchEnded(Move move, bool play) override {
    std::lock_guard lock(mutex);
    // Counted before the base class lowers `searching` and replies, so the number is what the
    // database held before any command could see the search as finished.
    recordsAtHandOver = database.records.size();
    RecordingController::searchEnded(move, play);
  }

  Database database;
  std::mutex mutex;
  size_t recordsAtHandOver = 0;
};

// The record the database keeps for the position after `moves` from `board`.
DatabaseRecord recordAfter(const Board& board, std::initializer_list<Move> moves, uint8_t result,
                           int score, int depth) {
  // The board's moves are copied and extended, so the position after them is described without
  // playing anything on the board.
  std::vector<Move> all(board.moves().begin(), board.moves().end());
  all.insert(all.end(), moves.begin(), moves.end());
  DatabaseRecord r = makePositionKey(all, static_cast<int>(board.width()),
                                     static_cast<int>(board.height()));
  // The score is seen from the side to move after the moves, while the result belongs to the side
  // that made the last one. A move the search scores 40 is therefore recorded with -40, and a
  // winning move has ResultWin beside a negative score.
  r.setScore(static_cast<int16_t>(score));
  r.setDepth(static_cast<uint16_t>(depth));
  r.setResult(result);
  return r;
}

RootMove rootMove(Move m, int score, int previousScore) {
  RootMove rm(m);
  rm.score = score;
  rm.previousScore = previousScore;
  return rm;
}

// Two stones each on a 9x9 board with X to move, which is why the moves tried below are Colour1.
constexpr const char* Quiet = R"(
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . X . . . . .
  . . . . O X . . .
  . . . . O . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
)";

TEST(SearchDatabase, FinishedSearchesLeaveOneRecordPerSearchedLineAndOneForADecidedRoot) {
  auto b = parseDiagram(Quiet);
  const Move a = Move::at(2, 2, Content::Colour1);
  const Move c = Move::at(6, 6, Content::Colour1);
  const Move e = Move::at(4, 6, Content::Colour1);
  const Move f = Move::at(6, 2, Content::Colour1);
  constexpr uint8_t W = ResultWin, L = ResultLoss, U = ResultUnknown;

  struct Case {
    const char* what;
    std::vector<RootMove> moves;
    int rootDepth;
    // Index of the last line searched in the current iteration, itself included. Lines after it
    // still rely on previousScore from the iteration before.
    size_t pvIdx;
    size_t multiPV;
    std::vector<DatabaseRecord> expected;
  };
  // In the first case pvIdx is 1, so a and c are recorded at depth 5 with their scores negated.
  // Line e at index 2 was not reached: its score of -31990 is ignored and previousScore 30 becomes
  // -30 at depth 4. Line f at index 3 lies past multiPV 3. A decided root adds a record at the
  // front with score -s - 1 and depth rootDepth + 1: 31990 at depth 7 gives -31991 at depth 8, and
  // -31996 at depth 2 gives 31995 at depth 3.
  const Case cases[] = {
      {"lines up to pvIdx at rootDepth, later ones one iteration shallower, past multiPV none",
       {rootMove(a, 40, 10), rootMove(c, -20, 5), rootMove(e, -31990, 30), rootMove(f, 7, 7)},
       5, 1, 3,
       {recordAfter(*b, {a}, U, -40, 5), recordAfter(*b, {c}, U, 20, 5),
        recordAfter(*b, {e}, U, -30, 4)}},
      {"after a first iteration only the lines searched in it",
       {rootMove(a, 40, 10), rootMove(c, -20, 5), rootMove(e, 3, 30)}, 1, 1, 3,
       {recordAfter(*b, {a}, U, -40, 1), recordAfter(*b, {c}, U, 20, 1)}},
      {"lines never given a score are left out",
       {rootMove(a, 40, 10), rootMove(c, -ScoreInfinite, 5), rootMove(e, 3, ScoreInfinite)},
       6, 1, 3,
       {recordAfter(*b, {a}, U, -40, 6)}},
      {"fewer root moves than lines", {rootMove(a, 12, 10), rootMove(c, 11, 5)}, 3, 1, 4,
       {recordAfter(*b, {a}, U, -12, 3), recordAfter(*b, {c}, U, -11, 3)}},
      {"a won root: the side that moved into it has lost, one ply further",
       {rootMove(a, 31990, 0), rootMove(c, 50, 0)}, 7, 0, 1,
       {recordAfter(*b, {}, L, -31991, 8), recordAfter(*b, {a}, W, -31990, 7)}},
      {"a lost root", {rootMove(a, -31996, 0)}, 2, 0, 1,
       {recordAfter(*b, {}, W, 31995, 3), recordAfter(*b, {a}, L, 31996, 2)}},
      {"decided from 31600 on", {rootMove(a, 31600, 0), rootMove(c, -31600, 0)}, 4, 1, 2,
       {recordAfter(*b, {}, L, -31601, 5), recordAfter(*b, {a}, W, -31600, 4),
        recordAfter(*b, {c}, L, 31600, 4)}},
      {"undecided up to 31599", {rootMove(a, 31599, 0), rootMove(c, -31599, 0)}, 4, 1, 2,
       {recordAfter(*b, {a}, U, -31599, 4), recordAfter(*b, {c}, U, 31599, 4)}},
  };
  // Taken once before the loop, because all cases share the board: one that left it changed would
  // show here and spoil those after it.
  const uint64_t key = b->key();
  for (const Case& t : cases) {
    EXPECT_EQ(searchResultRecords(*b, t.moves, t.rootDepth, t.pvIdx, t.multiPV), t.expected)
        << t.what;
    EXPECT_EQ(b->key(), key) << t.what;
    EXPECT_EQ(b->moveCount(), 4u) << t.what;
  }
}

TEST(SearchDatabase, StoredResultsBoundTheRootMovesScores) {
  auto b = parseDiagram(Quiet);
  const Move m = Move::at(2, 2, Content::Colour1);
  Database db("");
  // Empties the database first, so each case meets exactly one record and nothing is merged with
  // the previous case's.
  auto store = [&](uint8_t result, int score) {
    db.records.clear();
    db.count = 0;
    mergeRecord(db, recordAfter(*b, {m}, result, score, 9));
  };
  // Result, score and depth are zero because a lookup goes by position alone; this one key serves
  // every case.
  const DatabaseRecord key = recordAfter(*b, {m}, 0, 0, 0);
  struct Case {
    uint8_t result;
    int stored;  // the score of the side to move after m
    int score;
    int expected;
  };
  // A stored loss is an upper bound and a stored win a lower one, after the stored score is
  // negated to the mover's view. Loss 31990 gives min(0, -31990) = -31990, while -31995 is already
  // lower and stays. Win -31980 gives max(0, 31980) = 31980, while 31990 stays.
  const Case cases[] = {
      {ResultLoss, 31990, 0, -31990},       // the opponent wins: the move loses
      {ResultLoss, 31990, -31995, -31995},  // a quicker loss known already stays
      {ResultWin, -31980, 0, 31980},
      {ResultWin, -31980, 31990, 31990},
      {ResultUnknown, 500, 0, 0},  // no result: the stored score does not count
  };
  for (const Case& c : cases) {
    store(c.result, c.stored);
    EXPECT_EQ(boundByDatabase(db, key, c.score), c.expected) << int{c.result} << " " << c.stored;
  }
  // With no record to find, the score comes back unchanged.
  db.records.clear();
  db.count = 0;
  EXPECT_EQ(boundByDatabase(db, key, -7), -7);
}

class SearchDatabaseTest : public testing::SearchPoolTest {};

TEST_F(SearchDatabaseTest, RefinementDropsMovesStoredAsLostAndKeepsOnlyAStoredWin) {
  // One stone in the centre: seven kinds of neighbour up to symmetry, none decided.
  auto lone = std::make_unique<Board>(15, 15);
  lone->makeMove(Move::at(7, 7, Content::Colour1));
  auto firstMoves = [](const std::vector<RootMove>& moves) {
    std::vector<Move> out;
    for (const RootMove& rm : moves) out.push_back(rm.pv[0]);
    return out;
  };
  // Refined without a controller first, to get the list and its order that the database runs are
  // compared with.
  std::vector<RootMove> moves = rootMoveList(*lone, SearchLimits{});
  refineRootMoves(*lone, moves, nullptr);
  const std::vector<Move> kinds = firstMoves(moves);
  // Must stop the test on failure, since kinds[1] and kinds[3] are indexed below.
  ASSERT_EQ(kinds.size(), 7u);

  // A loss stored for the mirror image of the second kind.
  DatabaseController controller;
  const Move second = kinds[1];
  // On 15 columns x becomes 14 - x, which leaves the centre stone at 7 in place. The loss can only
  // reach the second kind if mirrored positions share one key.
  const Move mirrored = Move::at(14 - second.x(), second.y(), second.content());
  mergeRecord(controller.database, recordAfter(*lone, {mirrored}, ResultLoss, 31980, 4));
  // Refinement shortens and scores the list in place, so each run starts from a new one.
  moves = rootMoveList(*lone, SearchLimits{});
  refineRootMoves(*lone, moves, &controller);
  std::vector<Move> expected = kinds;
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(firstMoves(moves), expected);

  // A win stored for the fourth kind: the only move left.
  mergeRecord(controller.database, recordAfter(*lone, {kinds[3]}, ResultWin, -31970, 4));
  moves = rootMoveList(*lone, SearchLimits{});
  refineRootMoves(*lone, moves, &controller);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].pv[0], kinds[3]);
  // The stored -31970 belongs to the opponent, who is to move after the win, so the mover's score
  // is its negation.
  EXPECT_EQ(moves[0].score, 31970);
  EXPECT_EQ(lone->moveCount(), 1u);
}

TEST_F(SearchDatabaseTest, ASearchsResultsAreInTheDatabaseBeforeCommandsCanUseItAndSurviveTheFile) {
  // A random folder name keeps simultaneous runs from sharing a database file.
  std::random_device seed;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tarvin-search-db-" + std::to_string(seed()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "learned.db").string();

  auto b = parseDiagram(Quiet);
  DatabaseController controller(path);
  // Two lines are searched, which is where the two records expected below come from; a decided
  // root would add a third.
  pool.setMultiPV(2);
  SearchLimits limits;
  limits.depth = 3;
  limits.boardCells = 81;
  limits.startTime = nowMs();
  StartThinking(pool, *b, limits, &controller, true);
  // The search runs on the pool's thread, so its root moves and the database are read only after
  // this wait.
  pool.mainThread()->waitForSearchFinished();

  const MainThread& main = *pool.mainThread();
  // The iteration count stands one past the depth limit when the loop ends.
  const uint16_t depth = static_cast<uint16_t>(main.rootDepth);
  ASSERT_EQ(depth, 4);
  // A copy, kept to compare with what is read back from the file.
  const std::vector<DatabaseRecord> learned = controller.database.records;
  ASSERT_EQ(learned.size(), 2u);
  // The records were already merged when the move was handed over, not some time after.
  EXPECT_EQ(controller.recordsAtHandOver, 2u);
  EXPECT_TRUE(std::is_sorted(learned.begin(), learned.end(), recordLess));
  for (size_t i = 0; i < 2; ++i) {
    const RootMove& rm = main.rootMoves[i];
    const DatabaseAnswer answer =
        query(controller.database, recordAfter(*b, {rm.pv[0]}, 0, 0, 0));
    EXPECT_EQ(answer, (DatabaseAnswer{ResultUnknown, static_cast<int16_t>(-rm.score), depth})) << i;
  }

  // Saved and loaded again, the records answer as they did.
  controller.database.saveIfConsistent();
  // A second database on the same path, so its answers can come only from the file and not from
  // the first one's memory.
  Database reloaded(path);
  reloaded.load();
  EXPECT_EQ(reloaded.records, learned);
  for (const DatabaseRecord& r : learned) {
    // Rebuilt from the bytes alone, so the lookup has to supply the result, score and depth.
    DatabaseRecord key(std::vector<uint8_t>(r.bytes.begin(), r.bytes.end()));
    EXPECT_EQ(query(reloaded, key), query(controller.database, key));
    // Two lookups that both found nothing would also agree; a nonzero depth shows that the record
    // was found.
    EXPECT_NE(query(reloaded, key).depth, 0);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tarvin
