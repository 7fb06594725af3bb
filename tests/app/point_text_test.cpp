#include "app/point_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_controller.h"
#include "session.h"

namespace tarvin {
namespace {

struct SplitCase {
  std::string_view text;
  std::string_view separators;
  std::vector<int64_t> numbers;
};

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
    std::optional<std::pair<int, int>> point;
  };
  const Case cases[] = {
      {"7,8", {{7, 8}}},       {"7 , 8", {{7, 8}}},   {"0,0", {{0, 0}}},   {"14,9", {{14, 9}}},
      {"15,0", std::nullopt},  {"0,10", std::nullopt}, {"-1,3", std::nullopt},
      {"7", std::nullopt},     {"7,7,7", std::nullopt}, {"", std::nullopt}, {"a,b", std::nullopt},
  };
  testing::LogFolder noLog("");
  GameController controller;
  controller.boardWidth = 15;
  controller.boardHeight = 10;
  for (const Case& c : cases) {
    testing::CapturedOutput output;
    std::optional<Coordinates> point = readCoordinates(controller, c.text);
    ASSERT_EQ(point.has_value(), c.point.has_value()) << c.text;
    if (point) {
      EXPECT_EQ(std::make_pair(point->x, point->y), *c.point) << c.text;
      EXPECT_EQ(output.text(), "");
    } else {
      EXPECT_EQ(output.text(), "ERROR bad coordinates\n") << c.text;
    }
  }
}

}  // namespace
}  // namespace tarvin
