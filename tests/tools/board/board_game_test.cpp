// The game behind the page: each rule's end of a game, refusals that leave the game as it
// was, stepping through and branching, and loading and saving game records.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/board/board_game.h"

namespace tarvin::webboard {
namespace {

using Points = std::vector<Point>;

// A game whose position is drawn as rows of X (black), O (white) and '.', the top row first.
// The stones go down black, white, black ... in reading order, except that the black stone at
// `last` is played last, so that the test can look at what that move did.
BoardGame fromDiagram(const std::string& diagram, Point last, FiveRule rule) {
  Points black, white;
  std::istringstream rows(diagram);
  std::string row;
  int width = 0, y = 0;
  while (std::getline(rows, row)) {
    if (row.find_first_not_of(' ') == std::string::npos) continue;
    int x = 0;
    for (char c : row) {
      if (c == ' ') continue;
      if (c == 'X' && !(Point{x, y} == last)) black.push_back({x, y});
      if (c == 'O') white.push_back({x, y});
      ++x;
    }
    width = x;
    ++y;
  }
  EXPECT_EQ(black.size(), white.size()) << "one more X than O, the last one at `last`";
  BoardGame game(width, y, rule);
  for (size_t i = 0; i < black.size(); ++i) {
    EXPECT_EQ(game.play(black[i]), "");
    EXPECT_EQ(game.play(white[i]), "");
  }
  EXPECT_EQ(game.play(last), "");
  return game;
}

BoardGame played(const Points& points) {
  BoardGame game;
  for (Point p : points) EXPECT_EQ(game.play(p), "") << pointText(p);
  return game;
}

// Under Caro only a five not closed at both ends wins; under standard any exactly five; under
// freestyle five or more.
TEST(BoardGame, EachRuleJudgesItsOwnFives) {
  const struct {
    const char* diagram;
    Point last;
    Outcome::Kind caro, standard, freestyle;
    size_t rowSize = 5;  // the winning row, where one wins
  } cases[] = {
      {R"(. . . . . . . . .
          . . X X X X X . .
          . O O O O . . . .
          . . . . . . . . .
          . . . . . . . . .)", {4, 1}, Outcome::Kind::Win, Outcome::Kind::Win, Outcome::Kind::Win},
      // Both ends taken by white.
      {R"(. . . . . . . . .
          . O X X X X X O .
          . . O O . . . . .
          . . . . . . . . .
          . . . . . . . . .)", {4, 1}, Outcome::Kind::Open, Outcome::Kind::Win, Outcome::Kind::Win},
      // Six in a row is no five, except under freestyle.
      {R"(. . . . . . . . .
          . X X X X X X . .
          . O O O O . O . .
          . . . . . . . . .
          . . . . . . . . .)", {3, 1}, Outcome::Kind::Open, Outcome::Kind::Open, Outcome::Kind::Win, 6},
      // The edge never closes an end.
      {R"(X X X X X O . . .
          O O O . . . . . .
          . . . . . . . . .
          . . . . . . . . .
          . . . . . . . . .)", {0, 0}, Outcome::Kind::Win, Outcome::Kind::Win, Outcome::Kind::Win},
      // A diagonal five.
      {R"(X O . . . . . . .
          . X O . . . . . .
          . . X O . . . . .
          . . . X O . . . .
          . . . . X . . . .)", {2, 2}, Outcome::Kind::Win, Outcome::Kind::Win, Outcome::Kind::Win},
  };
  for (const auto& c : cases) {
    for (const auto& [rule, outcome] : {std::pair{FiveRule::Caro, c.caro}, std::pair{FiveRule::Standard, c.standard},
                                        std::pair{FiveRule::Freestyle, c.freestyle}}) {
      SCOPED_TRACE(std::string(ruleWord(rule)) + "\n" + c.diagram);
      BoardGame game = fromDiagram(c.diagram, c.last, rule);
      EXPECT_EQ(game.outcome().kind, outcome);
      if (outcome == Outcome::Kind::Win) {
        EXPECT_EQ(game.outcome().winner, Stone::Black);
        EXPECT_EQ(game.outcome().five.size(), c.rowSize);
        EXPECT_EQ(game.play({8, 4}), "the game is over");
      }
      // A game loaded from its record keeps the rule it is loaded under.
      BoardGame loaded(5, 5, rule);
      ASSERT_EQ(loaded.load(game.record("a", "b")), "");
      EXPECT_EQ(loaded.outcome().kind, outcome);
    }
  }
}

TEST(BoardGame, RefusedMovesChangeNothing) {
  BoardGame game = played({{7, 7}, {8, 8}});
  const struct {
    Point p;
    const char* error;
  } cases[] = {
      {{7, 7}, "point 7,7 is already taken"},
      {{15, 3}, "point 15,3 is off the 15x15 board"},
      {{3, -1}, "point 3,-1 is off the 15x15 board"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game.play(c.p), c.error);
    EXPECT_EQ(game.moves(), (Points{{7, 7}, {8, 8}}));
    EXPECT_EQ(game.shown(), 2);
  }
}

TEST(BoardGame, SteppingBackShowsEarlierPositionsAndPlayingThereDropsTheRest) {
  BoardGame game = played({{7, 7}, {8, 8}, {6, 6}, {9, 9}});
  game.setScore(1, {{Score::Kind::Eval, 40}, 10});
  game.setScore(3, {{Score::Kind::Eval, -10}, 10});
  EXPECT_FALSE(game.step(5));
  EXPECT_FALSE(game.step(-1));
  ASSERT_TRUE(game.step(2));
  EXPECT_EQ(game.shownMoves(), (Points{{7, 7}, {8, 8}}));
  EXPECT_EQ(game.moves().size(), 4u);  // the later moves are still there to step to
  EXPECT_EQ(game.toMove(), Stone::Black);
  // The shown position decides what is free: 6,6 is empty two moves in.
  EXPECT_EQ(game.play({6, 6}), "");
  EXPECT_EQ(game.moves(), (Points{{7, 7}, {8, 8}, {6, 6}}));
  EXPECT_TRUE(game.atEnd());
  // Scores of positions that no longer exist are gone; earlier ones stay.
  EXPECT_TRUE(game.scores()[1].has_value());
  EXPECT_EQ(game.scores().size(), 4u);
  EXPECT_FALSE(game.scores()[3].has_value());
}

TEST(BoardGame, TakeBackRemovesTheShownPositionsLastMove) {
  BoardGame game = played({{7, 7}, {8, 8}, {6, 6}});
  ASSERT_TRUE(game.step(2));
  ASSERT_TRUE(game.takeBack());
  EXPECT_EQ(game.moves(), (Points{{7, 7}}));
  ASSERT_TRUE(game.takeBack());
  EXPECT_FALSE(game.takeBack());
  EXPECT_TRUE(game.moves().empty());
}

TEST(BoardGame, KeepsTheDeepestScoreOfEachPosition) {
  BoardGame game = played({{7, 7}});
  game.setScore(1, {{Score::Kind::Eval, 40}, 12});
  game.setScore(1, {{Score::Kind::Eval, 90}, 8});
  game.setScore(1, {{Score::Kind::Unknown, 0}, 30});
  EXPECT_EQ(game.scores()[1]->score.value, 40);
  game.setScore(1, {{Score::Kind::Win, 3}, 12});
  EXPECT_EQ(game.scores()[1]->score.kind, Score::Kind::Win);
  game.setScore(7, {{Score::Kind::Eval, 1}, 1});  // no such position: ignored
  EXPECT_EQ(game.scores().size(), 2u);
}

TEST(BoardGame, RecordsRoundTripAndBadRecordsAreRefusedWholesale) {
  BoardGame game = played({{7, 7}, {8, 8}, {6, 6}});
  const std::string text = match::formatGameRecord(game.record("player", "Tarvin"), "tarvin-board");
  match::GameRecord record;
  std::string error;
  ASSERT_TRUE(match::parseGameRecord(text, record, error)) << error;
  EXPECT_EQ(record.white, "Tarvin");
  EXPECT_EQ(record.result, "* unfinished");
  BoardGame loaded(9, 9);
  ASSERT_EQ(loaded.load(record), "");
  EXPECT_EQ(loaded.moves(), game.moves());
  EXPECT_EQ(loaded.width(), 15);

  // tarvin-match keeps the opening apart from the moves; both are played in order.
  record.opening = {{0, 0}, {1, 1}};
  record.moves = {{2, 2}};
  ASSERT_EQ(loaded.load(record), "");
  EXPECT_EQ(loaded.moves(), (Points{{0, 0}, {1, 1}, {2, 2}}));

  const struct {
    int width, height;
    Points moves;
    const char* error;
  } bad[] = {
      {4, 15, {}, "board size 4x15 is outside 5x5 to 20x20"},
      {15, 21, {}, "board size 15x21 is outside 5x5 to 20x20"},
      {15, 15, {{1, 1}, {1, 1}}, "move 2: point 1,1 is already taken"},
      {10, 10, {{1, 1}, {10, 1}}, "move 2: point 10,1 is off the 10x10 board"},
      {15, 15, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}},
       "move 10: the game is over"},
  };
  for (const auto& c : bad) {
    match::GameRecord r;
    r.width = c.width;
    r.height = c.height;
    r.moves = c.moves;
    EXPECT_EQ(loaded.load(r), c.error);
    EXPECT_EQ(loaded.moves(), (Points{{0, 0}, {1, 1}, {2, 2}}));
  }
}

TEST(BoardGame, RecordOfAFinishedGameNamesTheWinner) {
  BoardGame game = played({{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}});
  ASSERT_TRUE(game.step(3));  // the record is of the whole game, whatever is shown
  const match::GameRecord r = game.record("a", "b");
  EXPECT_EQ(r.result, "1-0 five");
  EXPECT_EQ(r.detail, "five at 4,0");
}

}  // namespace
}  // namespace tarvin::webboard
