// Tests of starting searches: root moves, refinement, deadlines and the move reply.
#include "engine/start_thinking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "board/board.h"
#include "board/position_text.h"
#include "engine/engine_test_access.h"
#include "recording_controller.h"
#include "search_setup.h"
#include "support/diagram.h"
#include "engine/thread_pool.h"

namespace tarvin {
namespace {

using testing::RecordingController;

std::vector<Move> firstMoves(const std::vector<RootMove>& moves) {
  std::vector<Move> out;
  for (const RootMove& rm : moves) out.push_back(rm.pv[0]);
  return out;
}

// A time-managed request as a manager with a turn limit and a large clock makes it.
SearchLimits turnLimit(int ms, const Board& b) {
  SearchLimits limits;
  limits.turnTime = ms;
  limits.timeLeft = 1'000'000;
  limits.boardCells = static_cast<int>(b.width() * b.height());
  limits.startTime = nowMs();
  return limits;
}

SearchLimits depthLimit(int depth, const Board& b) {
  SearchLimits limits;
  limits.depth = depth;
  limits.boardCells = static_cast<int>(b.width() * b.height());
  limits.startTime = nowMs();
  return limits;
}

// X to move with an open three on row 3, far from the edges' mirror lines.
constexpr const char* OpenThree = R"(
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . X X X . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . O .
  O . . . . . . . . . . . . . O
)";

// X has made five; O is to move.
constexpr const char* FiveMade = R"(
  . . . . . . .
  . X X X X X .
  . O O O O . .
  . . . . . . .
  . . . . . . .
  . . . . . . .
  . . . . . . .
)";

class StartThinkingTest : public testing::SearchPoolTest {
 protected:
  // Starts the search and waits for its end.
  void think(Board& b, const SearchLimits& limits, SearchController* controller) {
    StartThinking(pool, b, limits, controller, true);
    pool.mainThread()->waitForSearchFinished();
  }
};

TEST_F(StartThinkingTest, RootMovesFollowTheCandidatesTheBlocksAndTheMovesAskedFor) {
  auto empty = std::make_unique<Board>(15, 15);
  SearchLimits limits;
  EXPECT_EQ(firstMoves(rootMoveList(*empty, limits)),
            std::vector<Move>{Move::at(7, 7, Content::Colour1)});

  // A blocked centre on an empty board: every other point, column by column.
  limits.blockedMoves = {Move::at(7, 7, Content::Empty)};
  std::vector<Move> all = firstMoves(rootMoveList(*empty, limits));
  ASSERT_EQ(all.size(), 224u);
  EXPECT_EQ(all.front(), Move::at(0, 0, Content::Colour1));
  EXPECT_EQ(std::count(all.begin(), all.end(), Move::at(7, 7, Content::Colour1)), 0);

  // Moves asked for with the other side's colour match nothing.
  limits.blockedMoves.clear();
  limits.searchMoves = {Move::at(7, 7, Content::Colour2)};
  EXPECT_TRUE(rootMoveList(*empty, limits).empty());
  limits.searchMoves = {Move::at(7, 7, Content::Colour1)};
  EXPECT_EQ(rootMoveList(*empty, limits).size(), 1u);

  // Once a five stands there is nothing to play, unless blocks ask for the nearby points.
  auto five = parseDiagram(FiveMade, false);
  EXPECT_TRUE(rootMoveList(*five, SearchLimits{}).empty());
  SearchLimits blocked;
  blocked.blockedMoves = {Move::at(0, 0, Content::Empty)};
  std::vector<Move> near = firstMoves(rootMoveList(*five, blocked));
  EXPECT_FALSE(near.empty());
  for (Move m : near) {
    EXPECT_NE(m.point(), pointIndex(0, 0));
    EXPECT_TRUE(five->isEmpty(m.point()));
    EXPECT_EQ(m.content(), Content::Colour2);
  }
}

TEST_F(StartThinkingTest, RefinementKeepsOneMoveOfEachSymmetricPairAndOnlyTheBestKnown) {
  // One stone in the centre: its 32 neighbours fall into 7 kinds under the board's symmetries.
  auto lone = std::make_unique<Board>(15, 15);
  lone->makeMove(Move::at(7, 7, Content::Colour1));
  std::vector<RootMove> moves = rootMoveList(*lone, SearchLimits{});
  ASSERT_EQ(moves.size(), 32u);
  const uint64_t key = lone->key();
  refineRootMoves(*lone, moves, nullptr);
  EXPECT_EQ(moves.size(), 7u);
  EXPECT_EQ(lone->key(), key);
  EXPECT_EQ(lone->moveCount(), 1u);

  // Making an open four wins by force: only such moves stay.
  auto three = parseDiagram(OpenThree);
  moves = rootMoveList(*three, SearchLimits{});
  moves.emplace_back(Move::at(12, 8, Content::Colour1));  // a quiet move far away
  refineRootMoves(*three, moves, nullptr);
  std::vector<Move> winning = firstMoves(moves);
  std::sort(winning.begin(), winning.end(), [](Move a, Move b) { return a.word() < b.word(); });
  EXPECT_EQ(winning, (std::vector<Move>{Move::at(4, 3, Content::Colour1), Move::at(8, 3, Content::Colour1)}));
  for (const RootMove& rm : moves) EXPECT_GT(rm.score, ScoreWinThreshold);

  // Every move loses: all stay, the marked duplicates too.
  auto lost = parseDiagram(R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . X X X X . . .
    . . . . . . . . .
    . . . O O O . . .
    . . . . . . . . .
    . . . . . . . . .
  )", false);
  moves = rootMoveList(*lost, SearchLimits{});
  const size_t before = moves.size();
  refineRootMoves(*lost, moves, nullptr);
  EXPECT_EQ(moves.size(), before);
  for (const RootMove& rm : moves) EXPECT_LT(rm.score, -ScoreWinThreshold);
}

TEST_F(StartThinkingTest, TheMoveGoesOutAfterSearchingIsCleared) {
  auto b = std::make_unique<Board>(15, 15);
  RecordingController controller;
  think(*b, turnLimit(1000, *b), &controller);
  const std::vector<std::string> events = controller.events();
  ASSERT_GE(events.size(), 5u);
  const std::vector<std::string> tail(events.end() - 4, events.end());
  EXPECT_EQ(events.front(), "<searching>");
  EXPECT_EQ(tail[0], "<log bestmove : p7.7>");
  EXPECT_TRUE(tail[1].starts_with("MESSAGE depth 1-")) << tail[1];
  // The move is handed over last, and the controller lowers `searching` before replying it.
  EXPECT_EQ(tail[2], "<searching cleared>");
  EXPECT_EQ(tail[3], "7,7");
  EXPECT_EQ(pool.mainThread()->resultMove, Move::at(7, 7, Content::Colour1));
  EXPECT_EQ(b->moveCount(), 0u);  // the search never touches the position it was given
}

// A clock far past any deadline of a search that began at 1,000 ms.
uint64_t lateClock() { return 1'000'000'000; }

TEST_F(StartThinkingTest, ASearchPastItsDeadlineStopsAtOnceAndStillAnswers) {
  // Whatever the budget, the first clock check (at the first node) finds it spent.
  auto lone = std::make_unique<Board>(15, 15);
  lone->makeMove(Move::at(7, 7, Content::Colour2));
  for (const auto& limits : {turnLimit(100, *lone), depthLimit(20, *lone)}) {
    SearchLimits late = limits;
    late.startTime = 1000;
    late.turnTime = 100;
    RecordingController controller;
    setTestClock(lateClock);
    think(*lone, late, &controller);
    setTestClock(nullptr);
    EXPECT_LE(pool.nodesSearched(), 10u);
    const std::vector<std::string> events = controller.events();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find(','), std::string::npos) << events.back();  // a move went out
  }
}

TEST_F(StartThinkingTest, ADecidedPositionSendsNothingAndTellsWhoWon) {
  auto five = parseDiagram(FiveMade, false);
  RecordingController controller;
  think(*five, turnLimit(1000, *five), &controller);
  EXPECT_EQ(controller.events(),
            (std::vector<std::string>{"<searching>", "<searching cleared>"}));
  EXPECT_LT(pool.mainThread()->previousScore, -ScoreWinThreshold);  // O to move has lost
}

TEST_F(StartThinkingTest, AnEndlessSearchAnswersOnceStopped) {
  auto b = parseDiagram(OpenThree, false);
  RecordingController controller;
  SearchLimits limits = depthLimit(0, *b);
  limits.infinite = 1;
  StartThinking(pool, *b, limits, &controller, true);
  // Raised before StartThinking returns, so a command that follows finds the search running.
  EXPECT_TRUE(controller.searching.load());
  pool.stop() = true;
  pool.mainThread()->waitForSearchFinished();
  EXPECT_FALSE(controller.searching.load());
  const std::vector<std::string> events = controller.events();
  EXPECT_NE(events.back().find(','), std::string::npos) << events.back();
}

TEST_F(StartThinkingTest, TwoThreadsFindTheSameWinAndALegalQuietMove) {
  int decidedScore[2] = {};
  for (size_t threads : {1u, 2u}) {
    pool.rebuild(threads, 1);
    ASSERT_EQ(pool.size(), std::min<size_t>(threads, machineThreadCapacity()));
    MainThread& main = *pool.mainThread();

    // X makes an open four and wins: the score is the same decided one on every thread count.
    auto three = parseDiagram(OpenThree);
    RecordingController won;
    think(*three, turnLimit(2000, *three), &won);
    const Move m = main.resultMove;
    EXPECT_TRUE(m == Move::at(4, 3, Content::Colour1) || m == Move::at(8, 3, Content::Colour1)) << pointText(m);
    decidedScore[threads - 1] = main.previousScore;
    EXPECT_GT(main.previousScore, ScoreWinThreshold) << threads;

    // A quiet position: some empty point of the board.
    auto lone = std::make_unique<Board>(15, 15);
    lone->makeMove(Move::at(7, 7, Content::Colour2));
    lone->makeMove(Move::at(8, 9, Content::Colour1));
    lone->makeMove(Move::at(6, 8, Content::Colour2));
    RecordingController quiet;
    think(*lone, turnLimit(300, *lone), &quiet);
    const Move q = main.resultMove;
    ASSERT_LT(q.x(), 15);
    ASSERT_LT(q.y(), 15);
    EXPECT_TRUE(lone->isEmpty(q.point())) << q.x() << "," << q.y();
    EXPECT_EQ(quiet.events().back(), std::to_string(q.x()) + "," + std::to_string(q.y()));
  }
  if (machineThreadCapacity() > 1) {
    EXPECT_EQ(decidedScore[0], decidedScore[1]);
  }
}

TEST_F(StartThinkingTest, SearchesWithoutAControllerLeaveTheirResultBehind) {
  auto three = parseDiagram(OpenThree);
  const uint64_t key = three->key();
  think(*three, depthLimit(3, *three), nullptr);
  MainThread& main = *pool.mainThread();
  const Move m = main.resultMove;
  EXPECT_TRUE(m == Move::at(4, 3, Content::Colour1) || m == Move::at(8, 3, Content::Colour1)) << pointText(m);
  EXPECT_GT(main.previousScore, ScoreWinThreshold);
  EXPECT_EQ(three->key(), key);

  // A board of another size gets thread boards of that size.
  auto small = std::make_unique<Board>(9, 9);
  think(*small, depthLimit(2, *small), nullptr);
  EXPECT_EQ(main.board->width(), 9u);
  EXPECT_EQ(main.resultMove, Move::at(4, 4, Content::Colour1));
}

TEST_F(StartThinkingTest, ThreadCopiesMatchThePositionAndMarkASecondPlayerToMove) {
  auto three = parseDiagram(OpenThree, false);
  auto made = std::make_unique<Board>(15, 15);
  Board& copy = *made;
  copy.copySearchRoot(*three);
  EXPECT_EQ(copy.moveCount(), three->moveCount());
  EXPECT_EQ(copy.toMove(), Colour::Two);
  EXPECT_EQ(copy.key(), three->key() ^ nullMoveKey);
  EXPECT_EQ(copy.evalSum(), 0);
  EXPECT_EQ(copy.classCount(Colour::One, ClassThree), three->classCount(Colour::One, ClassThree));
  for (int w = 0; w < AreaWords; ++w) EXPECT_EQ(copy.area()[w], three->area()[w]) << w;
}

}  // namespace
}  // namespace tarvin
