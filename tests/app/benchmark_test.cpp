// Tests of the benchmark: its positions, its lines and its fresh table.
#include "app/benchmark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_controller.h"
#include "board/board.h"
#include "engine/engine_test_access.h"
#include "search/tt.h"
#include "session.h"
#include "engine/thread_pool.h"
#include "search_environment.h"

namespace tarvin {
namespace {

// A position text drawn row by row, one character per point.
std::string positionText(const std::vector<std::string>& rows) {
  // Each point takes two characters, a blank and its mark, so n rows of n give 2 n^2 characters.
  // In the 5 by 5 board below, the X at (1,0) lands at index 3 of 50.
  std::string text;
  for (const std::string& row : rows)
    for (char c : row) text += std::string(" ") + c;
  return text;
}

// A final line break adds no empty line, so the size of the result is the number of printed lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The drawing mixes in marks that stand for nothing: "7", "?", "!" and "a" must leave their points
// empty. Only the two "#", the O and the X become moves.
TEST(BoardFromPositionText, ReadsEveryOtherCharacterAndPlacesBlocksBeforeStones) {
  const std::string text = positionText({
      "7X...",
      "O.?..",
      "..!..",
      "...a#",
      "....#",
  });
  auto board = boardFromPositionText(text);
  // The board is dereferenced from here on, so a refused text has to end the test.
  ASSERT_TRUE(board);
  EXPECT_EQ(board->width(), 5u);
  EXPECT_EQ(board->height(), 5u);
  EXPECT_EQ(board->firstMover(), Colour::One);
  // One stone each has been placed, so the turn is back with the first mover.
  EXPECT_EQ(board->toMove(), Colour::One);
  // Blocked points, then stones, each column by column from x = 0 and row by row within it.
  const std::vector<Move> expected = {Move::at(4, 3, Content::Block), Move::at(4, 4, Content::Block),
                                      Move::at(0, 1, Content::Colour2), Move::at(1, 0, Content::Colour1)};
  // The O at (0,1) comes before the X at (1,0) although it is a row lower, because x is the outer
  // order.
  EXPECT_EQ(std::vector<Move>(board->moves().begin(), board->moves().end()), expected);

  // The side follows from the length, 2 n^2; any other length describes no board.
  EXPECT_EQ(boardFromPositionText(std::string(72, '.'))->width(), 6u);
  // 800 is 2 * 20^2, the largest side accepted.
  EXPECT_EQ(boardFromPositionText(std::string(800, '.'))->height(), 20u);
  // 49 and 51 lie on either side of 2 * 5^2 = 50. 882 is 2 * 21^2, the right form, but is refused
  // because the side would be 21.
  for (size_t length : {0u, 49u, 51u, 801u, 882u})
    EXPECT_FALSE(boardFromPositionText(std::string(length, '.'))) << length;
}

TEST(BenchmarkPositions, AreTwentyByTwentyPositionsOfSixToSixtySevenStones) {
  for (size_t k = 0; k < benchmarkPositions.size(); ++k) {
    const std::string_view text = benchmarkPositions[k];
    // The loop below reads characters in pairs and needs an even length, so a wrong size stops the
    // test.
    ASSERT_EQ(text.size(), 800u) << k;
    int stones = 0;
    for (size_t i = 0; i < text.size(); i += 2) {
      EXPECT_EQ(text[i], ' ') << k;
      EXPECT_NE(std::string_view("XO.!").find(text[i + 1]), std::string_view::npos) << k;
      // Adds 1 for a stone and 0 otherwise; "!" is an accepted mark but not a stone.
      stones += text[i + 1] == 'X' || text[i + 1] == 'O';
    }
    EXPECT_GE(stones, 6) << k;
    EXPECT_LE(stones, 67) << k;
  }

  // The first: O at (7,8), (7,10), (8,10), (9,10); X at (9,8), (7,9), (8,9); "!" at (6,10) and
  // (10,10).
  std::string first(800, '.');
  for (size_t i = 0; i < first.size(); i += 2) first[i] = ' ';
  // Marks sit at odd indices, after their blank: (7,8) gives 2 * (8 * 20 + 7) + 1 = 335.
  auto put = [&](int x, int y, char c) { first[static_cast<size_t>(2 * (y * 20 + x) + 1)] = c; };
  for (auto [x, y] : {std::pair{7, 8}, {7, 10}, {8, 10}, {9, 10}}) put(x, y, 'O');
  for (auto [x, y] : {std::pair{9, 8}, {7, 9}, {8, 9}}) put(x, y, 'X');
  put(6, 10, '!');
  put(10, 10, '!');
  EXPECT_EQ(benchmarkPositions[0], first);
}

TEST(RunBenchmark, PrintsOneLinePerPositionAndTheSummaryStraightToItsStream) {
  const std::string positions[] = {
      positionText({
          ".......",
          ".......",
          "..XO...",
          "...X...",
          "...O...",
          ".......",
          ".......",
      }),
      positionText({
          "........",
          "..O.....",
          "...X....",
          "...XO...",
          "...XO...",
          "....O...",
          "........",
          "........",
      }),
  };
  // These views point into the strings above, which must live until the run is over.
  const std::string_view views[] = {positions[0], positions[1]};
  std::ostringstream printed;
  testing::LogFolder noLog("");
  // Catches what goes out as protocol replies, so the last check can show that the benchmark wrote
  // to its own stream alone.
  testing::CapturedOutput replies;
  runBenchmark(testing::testEngine(), {views, 6, &printed});

  const std::vector<std::string> out = lines(printed.str());
  ASSERT_EQ(out.size(), 3u) << printed.str();
  EXPECT_EQ(out[0], "Position: 1/2");
  EXPECT_EQ(out[1], "Position: 2/2");
  std::smatch figures;
  ASSERT_TRUE(
      std::regex_match(out[2], figures, std::regex(R"(Time\(ms\) (\d+) Nodes (\d+) nps (\d+))")))
      << out[2];
  const uint64_t ms = std::stoull(figures[1]), nodes = std::stoull(figures[2]);
  EXPECT_GE(ms, 1u);
  EXPECT_GT(nodes, 0u);
  // The rate is a whole number, multiplied before it is divided: 5000 nodes in 3 ms would print
  // 1666666.
  EXPECT_EQ(std::stoull(figures[3]), nodes * 1000 / ms);
  EXPECT_EQ(replies.text(), "");
}

TEST(RunBenchmark, StartsFromAnEmptyTranspositionTable) {
  std::ostringstream printed;
  const std::string_view one[] = {benchmarkPositions[0]};
  runBenchmark(testing::testEngine(), {one, 4, &printed});
  // Looks at every byte of every cluster, not just the keys, so a leftover score or move counts as
  // well.
  auto used = [] {
    const TTCluster* clusters = EngineTestAccess::table(testing::testEngine()).clusters();
    return std::any_of(clusters, clusters + EngineTestAccess::table(testing::testEngine()).clusterCount(), [](const TTCluster& c) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(&c);
      return std::any_of(bytes, bytes + sizeof c, [](unsigned char b) { return b != 0; });
    });
  };
  // The first run must leave something behind, or the empty table after the second would show
  // nothing.
  ASSERT_TRUE(used());

  // With no positions nothing is searched after the table is emptied, so a non-zero byte could
  // only be left over from the first run.
  runBenchmark(testing::testEngine(), {{}, 4, &printed});
  EXPECT_FALSE(used());
  // The stream holds the output of both runs; the last line is the second summary.
  EXPECT_TRUE(
      std::regex_match(lines(printed.str()).back(), std::regex(R"(Time\(ms\) \d+ Nodes 0 nps 0)")))
      << printed.str();
}

TEST(BenchCommand, RunsTheBenchmarkAndTheCommandLoopGoesOn) {
  const std::string_view one[] = {benchmarkPositions[0]};
  std::ostringstream printed;
  // BENCH takes its work from this shared plan, so the plan is copied here and put back
  // afterwards.
  const BenchmarkPlan stored = benchmarkPlan();
  benchmarkPlan() = {one, 4, &printed};
  GameController controller(testing::testEngine());
  const std::string replies = testing::runSession(controller, "BENCH\nRESTART\n");
  // Put back before the checks: a failed ASSERT returns at once, and the plan would keep pointing
  // at this test's local stream and positions.
  benchmarkPlan() = stored;
  // The OK answers RESTART, which shows that the loop went on; BENCH itself adds no reply.
  EXPECT_EQ(replies, "OK\n");
  const std::vector<std::string> out = lines(printed.str());
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], "Position: 1/1");
}

}  // namespace
}  // namespace tarvin
