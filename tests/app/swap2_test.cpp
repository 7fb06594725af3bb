// Tests of the swap2 decisions: the generator, the openings proposed and the balancing move.
#include "app/swap2.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_controller.h"
#include "app/opening_generator.h"
#include "board/board.h"
#include "session.h"
#include "engine/clock.h"
#include "support/diagram.h"
#include "search_environment.h"

namespace tarvin {
namespace {

TEST(OpeningGenerator, StartsFromMarsagliasStateAndSeedsFromTheClock) {
  OpeningGenerator g;
  EXPECT_EQ(g.next(), 3701687786u);
  EXPECT_EQ(g.next(), 458299110u);
  EXPECT_EQ(g.next(), 2500872618u);

  // A seeding makes one step, then as many more as the low 16 bits of its output XOR the square
  // of the seconds (a 32-bit product: a calendar time overflows it).
  for (uint32_t seconds : {0u, 3u, 1'700'000'000u}) {
    OpeningGenerator seeded, stepped;
    seeded.seed(seconds);
    const uint32_t first = stepped.next();
    const uint32_t square = static_cast<uint32_t>(uint64_t{seconds} * seconds);
    for (uint32_t i = 0; i < ((first ^ square) & 0xFFFF); ++i) stepped.next();
    EXPECT_EQ(seeded.next(), stepped.next()) << seconds;
  }
}

// A generator whose next output leaves `remainder` when divided by `divisor`.
OpeningGenerator generatorDrawing(uint32_t remainder, uint32_t divisor) {
  OpeningGenerator g;
  while (true) {
    OpeningGenerator probe = g;
    if (probe.next() % divisor == remainder) return g;
    g.next();
  }
}

TEST(ChooseOpening, DrawsAmongTheProposalsThatFitTheBoard) {
  constexpr Content E = Content::Colour1, O = Content::Colour2;
  struct Case {
    int side;
    uint32_t remainder, divisor;  // what the generator's draw gives
    std::vector<Move> stones;
  };
  const Case cases[] = {
      // Every proposal fits from 15 x 15 on; the draw picks among all five.
      {15, 0, 5, {Move::at(14, 7, E), Move::at(0, 7, O), Move::at(14, 8, E)}},
      {15, 1, 5, {Move::at(12, 6, E), Move::at(12, 7, O), Move::at(12, 8, E)}},
      {15, 2, 5, {Move::at(7, 7, E), Move::at(10, 7, O), Move::at(12, 7, E)}},
      {15, 3, 5, {Move::at(7, 13, E), Move::at(10, 14, O), Move::at(13, 13, E)}},
      {15, 4, 5, {Move::at(0, 7, E), Move::at(1, 8, O), Move::at(6, 8, E)}},
      {20, 0, 5, {Move::at(19, 7, E), Move::at(5, 7, O), Move::at(19, 8, E)}},
      // On 10 x 10 only "g3h3i3" and "h8h5h3" fit whole; on 8 x 8 only "h8h5h3".
      {10, 0, 2, {Move::at(7, 6, E), Move::at(7, 7, O), Move::at(7, 8, E)}},
      {10, 1, 2, {Move::at(2, 7, E), Move::at(5, 7, O), Move::at(7, 7, E)}},
      {8, 0, 1, {Move::at(0, 7, E), Move::at(3, 7, O), Move::at(5, 7, E)}},
  };
  for (const Case& c : cases) {
    auto board = std::make_unique<Board>(c.side, c.side);
    OpeningGenerator g = generatorDrawing(c.remainder, c.divisor);
    EXPECT_EQ(chooseOpening(*board, g), c.stones) << c.side << " draw " << c.remainder;
  }
}

TEST(ChooseOpening, ProposesStonesAroundTheCentreWhenNoProposalFits) {
  for (int side : {5, 7}) {
    auto board = std::make_unique<Board>(side, side);
    OpeningGenerator g;
    for (int round = 0; round < 20; ++round) {
      const std::vector<Move> stones = chooseOpening(*board, g);
      ASSERT_EQ(stones.size(), 3u);
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_LE(std::abs(stones[i].x() - side / 2), 1);
        EXPECT_LE(std::abs(stones[i].y() - side / 2), 1);
        EXPECT_EQ(stones[i].content(), i % 2 == 0 ? Content::Colour1 : Content::Colour2);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(stones[i].point(), stones[j].point());
      }
    }
  }
}

TEST(RandomPoint, GivesAnEmptyPointAndTheCornerOfAFullBoard) {
  auto oneFree = parseDiagram(R"(
    X O X O X
    O X O X O
    X O . O X
    O X O X O
    X O X O X)");
  OpeningGenerator g;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(randomPoint(*oneFree, g), Move::at(2, 2, Content::Empty));

  oneFree->makeMove(Move::at(2, 2, Content::Block));
  EXPECT_EQ(randomPoint(*oneFree, g), Move::at(0, 0, Content::Empty));

  // The row comes from the first of two steps, the column from the second.
  auto board = std::make_unique<Board>(20, 20);
  OpeningGenerator drawn, expected;
  const uint32_t o1 = expected.next();
  const uint32_t o2 = expected.next();
  EXPECT_EQ(randomPoint(*board, drawn),
            Move::at(static_cast<int>(o2 % 20), static_cast<int>(o1 % 20), Content::Empty));
}

TEST(TrialPointRule, AcceptsPointsByTheShapeOfTheThreeStones) {
  struct Case {
    std::vector<std::pair<int, int>> stones;  // s0, s1, s2 on 15 x 15, centre (7, 7)
    std::pair<int, int> point;
    bool accepted;
  };
  const std::vector<std::pair<int, int>> spread = {{1, 1}, {2, 2}, {4, 1}};  // s0-s2 apart 3
  const std::vector<std::pair<int, int>> close = {{7, 7}, {8, 7}, {9, 7}};   // s1 next to them
  const std::vector<std::pair<int, int>> wide = {{7, 7}, {11, 7}, {8, 8}};   // s1 away from both
  const Case cases[] = {
      // Spread: within the stones' reach of the centre (6 here) ...
      {spread, {5, 5}, true},
      // ... or next to one of s0 and s2 and no nearer to the other than they are apart.
      {spread, {0, 0}, true},
      {spread, {6, 0}, true},
      {spread, {2, 0}, false},
      {spread, {14, 14}, false},
      // Close: near s0 or s2, or within the reach of the centre (2 here).
      {close, {10, 9}, true},
      {close, {5, 9}, true},
      {close, {4, 4}, false},
      {close, {12, 12}, false},
      // Wide: exactly two from s0 and from s2 (half of 4 is 2), within reach of the centre.
      {wide, {9, 6}, true},
      {wide, {9, 7}, false},
      {wide, {5, 9}, false},
      {wide, {10, 10}, false},
  };
  auto board = std::make_unique<Board>(15, 15);
  for (const Case& c : cases) {
    const TrialPointRule rule(*board, Move::at(c.stones[0].first, c.stones[0].second, Content::Empty),
                              Move::at(c.stones[1].first, c.stones[1].second, Content::Empty),
                              Move::at(c.stones[2].first, c.stones[2].second, Content::Empty));
    EXPECT_EQ(rule.accepts(Move::at(c.point.first, c.point.second, Content::Empty)), c.accepted)
        << "stones from " << c.stones[0].first << "," << c.stones[0].second << " point "
        << c.point.first << "," << c.point.second;
  }
}

// The stones on the board in the order they were placed.
std::vector<Move> stonesOf(const Board& board) {
  return std::vector<Move>(board.moves().begin(), board.moves().end());
}

// The replies without the score-trend messages that searches may send on their way.
std::vector<std::string> decisionLines(const std::string& replies) {
  std::vector<std::string> out;
  std::istringstream in(replies);
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("MESSAGE ")) out.push_back(line);
  return out;
}

TEST(Swap2Board, ProposesAnOpeningWithoutPlacingIt) {
  GameController controller(testing::testEngine());
  openingGenerator() = generatorDrawing(0, 5);
  EXPECT_EQ(testing::runSession(controller, "START 15\nSWAP2BOARD\nDONE\n"), "OK\n14,7 0,7 14,8\n");
  EXPECT_EQ(controller.board().moveCount(), 0u);
  EXPECT_EQ(controller.board().firstMover(), Colour::One);
}

TEST(Swap2Board, ReadsStonesOfAlternateColoursTheOpponentsFirst) {
  struct Case {
    std::string input;
    std::string replies;
    std::vector<Move> stones;
    uint64_t setupCount;
  };
  constexpr Content E = Content::Colour1, O = Content::Colour2;
  const Case cases[] = {
      // Two or four stones ask for no decision.
      {"7,7\n8,8\nDONE\n", "", {Move::at(7, 7, O), Move::at(8, 8, E)}, 0},
      {"7,7\n8,8\n9,9\n1,1\nDONE\n",
       "",
       {Move::at(7, 7, O), Move::at(8, 8, E), Move::at(9, 9, O), Move::at(1, 1, E)},
       0},
      // A line without exactly two numbers ends the command; what follows is read as commands.
      {"7,7\n7\nDONE\n",
       "ERROR x,y or DONE expected after SWAP2BOARD\nUNKNOWN DONE\n",
       {Move::at(7, 7, O)},
       1},
      {"7,7,1\n", "ERROR x,y or DONE expected after SWAP2BOARD\n", {}, 0},
  };
  for (const Case& c : cases) {
    GameController controller(testing::testEngine());
    EXPECT_EQ(testing::runSession(controller, "START 15\nSWAP2BOARD\n" + c.input),
              "OK\n" + c.replies)
        << c.input;
    EXPECT_EQ(stonesOf(controller.board()), c.stones) << c.input;
    EXPECT_EQ(controller.board().setupCount(), c.setupCount) << c.input;
    if (!c.stones.empty()) {
      EXPECT_EQ(controller.board().firstMover(), Colour::Two) << c.input;
    }
  }
}

TEST(Swap2Board, DecidesFromTheScoreOfThePosition) {
  // Stones already on the board decide the score; the swap2 stones are far from them.
  const std::string engineWins = R"(
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . X X X . . . . . . . . . .      // an open three of the engine, which is to move
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . O . . . . O . . . . O . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .)";
  const std::string engineLoses = R"(
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . O O O O . . . . . . . . .      // an open four of the opponent
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .
    . . X . X . . X . . . . X . .
    . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . .)";
  const std::string three = "10,6\n12,6\n10,8\n";
  const std::string five = three + "12,8\n11,9\n";
  struct Case {
    const std::string* position;
    std::string stones;
    bool plays;  // otherwise "SWAP"
  };
  const Case cases[] = {
      {&engineWins, three, true},
      {&engineLoses, three, false},
      {&engineWins, five, true},
      {&engineLoses, five, false},
  };
  for (const Case& c : cases) {
    GameController controller(testing::testEngine());
    controller.setPosition(parseDiagram(*c.position));
    const std::vector<Move> before = stonesOf(controller.board());
    const std::vector<std::string> decision = decisionLines(testing::runSession(
        controller,
        "INFO TIMEOUT_TURN 500\nINFO TIME_LEFT 10000\nSWAP2BOARD\n" + c.stones + "DONE\n"));
    ASSERT_EQ(decision.size(), 1u) << c.stones;
    const std::vector<Move> after = stonesOf(controller.board());
    const size_t read = c.stones == three ? 3 : 5;
    ASSERT_EQ(after.size(), before.size() + read + (c.plays ? 1 : 0)) << decision[0];
    if (!c.plays) {
      EXPECT_EQ(decision[0], "SWAP");
      continue;
    }
    // The move sent is the engine's stone placed last.
    const Move played = after.back();
    EXPECT_EQ(played.content(), Content::Colour1);
    EXPECT_EQ(decision[0], std::to_string(played.x()) + "," + std::to_string(played.y()));
  }
}

TEST(Swap2Board, AnswersThreeStonesWithADecisionThatTheBoardShows) {
  // Without a clock the searches are short and no balancing search runs; with one they may.
  const std::string clock = "INFO TIMEOUT_TURN 300\nINFO TIME_LEFT 20000\n";
  const std::pair<std::string, std::string> cases[] = {
      {"", "7,7\n8,8\n9,7\n"},
      {"", "7,7\n7,8\n10,10\n"},
      {"", "6,6\n8,7\n7,9\n"},
      {clock, "7,7\n8,8\n9,7\n"},
  };
  auto text = [](Move m) { return std::to_string(m.x()) + "," + std::to_string(m.y()); };
  for (const auto& [settings, stones] : cases) {
    GameController controller(testing::testEngine());
    const std::vector<std::string> decision = decisionLines(testing::runSession(
        controller, "START 15\n" + settings + "SWAP2BOARD\n" + stones + "DONE\n"));
    ASSERT_EQ(decision.size(), 2u) << stones;
    const std::string& answer = decision[1];
    const std::vector<Move> after = stonesOf(controller.board());
    if (answer == "SWAP") {
      EXPECT_EQ(after.size(), 3u);
    } else if (answer.find(' ') == std::string::npos) {
      ASSERT_EQ(after.size(), 4u) << answer;
      EXPECT_EQ(after[3].content(), Content::Colour1);
      EXPECT_EQ(answer, text(after[3]));
    } else {
      // Two stones: the first the opponent's, the second the engine's.
      ASSERT_EQ(after.size(), 5u) << answer;
      EXPECT_EQ(after[3].content(), Content::Colour2);
      EXPECT_EQ(after[4].content(), Content::Colour1);
      EXPECT_EQ(answer, text(after[3]) + " " + text(after[4]));
      EXPECT_FALSE(settings.empty()) << "a balancing move without a search of its own";
    }
  }
}

TEST(Swap2Board, AnswersOnABoardWithNoPointLeftToTry) {
  // The three stones leave one point free: the first trial takes it, and no second point can be
  // drawn.
  GameController controller(testing::testEngine());
  controller.setPosition(parseDiagram(R"(
    . X . O .
    O O X X O
    X X O O X
    O O X X O
    X X O O .)"));
  const std::vector<std::string> decision =
      decisionLines(testing::runSession(controller, "SWAP2BOARD\n0,0\n2,0\n4,0\nDONE\n"));
  ASSERT_EQ(decision.size(), 1u);
  EXPECT_TRUE(decision[0] == "SWAP" || decision[0] == "4,4") << decision[0];
  EXPECT_EQ(controller.board().moveCount(), decision[0] == "SWAP" ? 24u : 25u);
}

TEST(FindBalancingMove, GivesNothingWhenNoSearchOfItsOwnRan) {
  // Without a clock there is no time to search. An earlier search's moves are no answer.
  GameController controller(testing::testEngine());
  testing::LogFolder noLog("");
  testing::CapturedOutput output;
  controller.setPosition(parseDiagram(R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . O . . . . .
    . . . . X . . . .
    . . . O . X . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)"));
  evaluateBestMove(controller);
  EXPECT_EQ(findBalancingMove(controller, Swap2Deadline{}), NoMove);
  EXPECT_EQ(controller.board().moveCount(), 4u);
}

// The clock stands at 1,000 ms while the test clock is set.
uint64_t clockAt1000() { return 1000; }

TEST(Swap2Deadline, TheTurnAndTheMatchClockEachBoundTheCommand) {
  const struct {
    int32_t timeoutTurn, timeLeft;
    bool limited;
    uint64_t at;
  } cases[] = {
      {2000, 100000, true, 1000 + 1890},  // the turn, less what an ordinary move keeps back
      {2000, 500, true, 1000 + 490},      // the match clock ends first
      {0, 3000, true, 1000 + 2990},
      {0, 0, false, 0},                   // neither: no deadline
  };
  setTestClock(clockAt1000);
  for (const auto& c : cases) {
    GameController controller(testing::testEngine());
    GameSettings settings;
    settings.timeoutTurn = c.timeoutTurn;
    settings.timeLeft = c.timeLeft;
    controller.changeSettings(settings);
    const Swap2Deadline deadline = swap2Deadline(controller);
    EXPECT_EQ(deadline.limited, c.limited) << c.timeoutTurn << " " << c.timeLeft;
    if (!c.limited) continue;
    EXPECT_EQ(deadline.at, c.at) << c.timeoutTurn << " " << c.timeLeft;
    EXPECT_FALSE(deadline.passed());
    EXPECT_EQ(deadline.remaining(), static_cast<int32_t>(c.at - 1000));
  }
  // Once the clock stands past it, the deadline has passed and leaves the least time there is.
  const Swap2Deadline spent{999, true};
  EXPECT_TRUE(spent.passed());
  EXPECT_EQ(spent.remaining(), 1);
  setTestClock(nullptr);
}

}  // namespace
}  // namespace tarvin
