// Tests of reading points and number lists and writing moves.
#include "app/point_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_controller.h"
#include "board/board.h"
#include "session.h"
#include "search_environment.h"

namespace tarvin {
namespace {

// The separators are a set of characters, each of which cuts by itself. With " ,", the text "15,
// 20,,5" gives 15, 20 and 5, because the empty pieces between neighbouring separators are skipped.
struct SplitCase {
  std::string_view text;
  std::string_view separators;
  std::vector<int64_t> numbers;
};

// A piece counts by the number it begins with, after any spaces: "12abc" gives 12, and "15 20" cut
// only at commas gives 15. A piece that begins with no number drops everything after it, so
// "7,x,8" loses the 8. Values beyond 64 bits become the nearest limit.
TEST(SplitNumbers, CutsAtSeparatorsAndStopsAtTheFirstPieceWithoutANumber) {
  const SplitCase cases[] = {
      {"7,8", ",", {7, 8}},
      {"7, 8", ",", {7, 8}},
      {" 7 , 8 ", ",", {7, 8}},
      {",,7,,,8,", ",", {7, 8}},
      {"7,x,8", ",", {7}},
      {"x,7", ",", {}},
      {"12abc", ",", {12}},
      {"-1,+3", ",", {-1, 3}},
      {"- 1", ",", {}},
      {"", ",", {}},
      {",,,", ",", {}},
      {"15 20", ",", {15}},
      {"15 20", " ,", {15, 20}},
      {"15, 20,,5", " ,", {15, 20, 5}},
      {"99999999999999999999,-99999999999999999999", ",", {INT64_MAX, INT64_MIN}},
  };
  for (const SplitCase& c : cases)
    EXPECT_EQ(splitNumbers(c.text, c.separators), c.numbers) << '"' << c.text << '"';
}

TEST(ReadCoordinates, AcceptsTwoNumbersOnTheBoardAndOtherwiseReplies) {
  struct Case {
    std::string_view text;
    // Without a value, the text must be refused and answered with the error line.
    std::optional<std::pair<int, int>> point;
  };
  const Case cases[] = {
      {"7,8", {{7, 8}}},       {"7 , 8", {{7, 8}}},   {"0,0", {{0, 0}}},   {"14,9", {{14, 9}}},
      {"15,0", std::nullopt},  {"0,10", std::nullopt}, {"-1,3", std::nullopt},
      {"7", std::nullopt},     {"7,7,7", std::nullopt}, {"", std::nullopt}, {"a,b", std::nullopt},
  };
  testing::LogFolder noLog("");
  GameController controller(testing::testEngine());
  // Width and height differ so that mixed-up axes show: 14,9 is the last point, while 15,0 and
  // 0,10 each break just one limit.
  controller.setBoardSize(15, 10);
  for (const Case& c : cases) {
    testing::CapturedOutput output;
    std::optional<Coordinates> point = readCoordinates(controller, c.text);
    // A mismatch has to end the test here, since the branch below dereferences the expected point.
    ASSERT_EQ(point.has_value(), c.point.has_value()) << c.text;
    if (point) {
      EXPECT_EQ(std::make_pair(point->x, point->y), *c.point) << c.text;
      EXPECT_EQ(output.text(), "");
    } else {
      EXPECT_EQ(output.text(), "ERROR bad coordinates\n") << c.text;
    }
  }
}

// In the GUI form the letter is the row y and the number is width - x: on 20 x 20, x 19 and y 0
// give "a1". The other form puts the column x in the letter and y, unchanged, in the number, so x
// 0 and y 12 give "a12".
TEST(MoveText, WritesTheGuiFormOrTheContentLetterAndRowFromZero) {
  struct Case {
    int width, height, guiMode;
    Move move;
    std::string_view text;
  };
  const Case cases[] = {
      {20, 20, 1, Move::at(19, 0, Content::Colour1), "a1"},
      {20, 20, 1, Move::at(0, 19, Content::Colour2), "t20"},
      {15, 15, 1, Move::at(7, 7, Content::Colour1), "h8"},
      // On a board wider than high the number counts columns from the right edge.
      {20, 10, 1, Move::at(0, 9, Content::Empty), "j20"},
      {15, 15, 0, Move::at(7, 7, Content::Colour1), "Xh7"},
      {15, 15, 0, Move::at(0, 12, Content::Colour2), "Oa12"},
      {15, 15, 0, Move::at(2, 3, Content::Block), ".c3"},
      {15, 15, 0, Move::at(2, 3, Content::Empty), " c3"},
      // No point: the search's pass and unset coordinates.
      {15, 15, 0, NullMove, ""},
      {15, 15, 1, Move::at(NoCoordinate, 3, Content::Colour1), ""},
      {15, 15, 0, Move::at(3, NoCoordinate, Content::Colour1), ""},
  };
  for (const Case& c : cases) {
    auto board = std::make_unique<Board>(c.width, c.height);
    EXPECT_EQ(moveText(*board, c.move, c.guiMode == 1), c.text) << c.text;
  }
}

// The text is the GUI form read backwards, x being width minus the number: on 15 x 15, "h1" is x
// 14, y 7. A number takes at most two digits, so "h123" is h12, x 3, and the left-over 3 begins no
// move. "h0" would be x 15, off the board.
TEST(ReadOpeningMoves, ReadsLetterNumberMovesOfAlternateColoursUntilOneFails) {
  struct Case {
    int width, height;
    std::string_view text;
    std::vector<Move> moves;
  };
  const Content X = Content::Colour1, O = Content::Colour2;
  const Case cases[] = {
      {15, 15, "h1h15i1", {Move::at(14, 7, X), Move::at(0, 7, O), Move::at(14, 8, X)}},
      {15, 15, "H8a1", {Move::at(7, 7, X), Move::at(14, 0, O)}},
      // Reading stops at a character that begins no move, and at the first move off the board.
      {15, 15, "h8 h5", {Move::at(7, 7, X)}},
      {15, 15, "h123", {Move::at(3, 7, X)}},
      {15, 15, "h8h", {Move::at(7, 7, X)}},
      {15, 15, "h8h16a1", {Move::at(7, 7, X)}},
      {15, 15, "h0", {}},
      {15, 15, "p1", {}},
      {15, 15, "8h", {}},
      {15, 15, "", {}},
      // Letters are rows up to the height, numbers columns up to the width.
      {20, 10, "j20", {Move::at(0, 9, X)}},
      {20, 10, "k1", {}},
  };
  for (const Case& c : cases) {
    auto board = std::make_unique<Board>(c.width, c.height);
    EXPECT_EQ(readOpeningMoves(*board, c.text), c.moves) << c.text;
  }
}

}  // namespace
}  // namespace tarvin
