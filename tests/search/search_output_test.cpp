// Tests of the information lines, the aspiration window and the helpers' depths.
#include "search/search_output.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "search/aspiration.h"
#include "search/tt.h"

namespace tarvin {
namespace {

// Checks the text a search reports and two small rules that steer it. Scores and node counts are
// formatted on their own first, then as parts of whole lines built from a hand-filled thread
// state, where pvIdx separates finished lines from the one in progress. The last two tests need no
// such state: one takes an aspiration window through failing scores, the other lists the depths
// searched by chosen thread indexes.
TEST(FormatScore, DecidedScoresCountPliesOthersShowQuarters) {
  const struct {
    int value;
    const char* text;
  } cases[] = {
      {31998, "+M1"},  {31600, "+M399"}, {31599, "7899"}, {-31997, "-M2"}, {-31600, "-M399"},
      {-31599, "-7899"}, {3, "0"},     {-3, "0"},       {-4, "-1"},      {401, "100"},
  };
  // Decided scores start at 31600 and count down from 31999, so 31600 is M399; the others are
  // divided by 4 towards zero, so 31599 gives 7899 and -3 gives 0.
  for (const auto& c : cases) EXPECT_EQ(formatScore(c.value), c.text) << c.value;
}

// A limit itself still prints in the smaller unit; one node more moves to the next, with the
// remainder dropped, so 10,001 is 10k.
TEST(NodeText, SwitchesUnitsAtTheLimits) {
  const struct {
    uint64_t nodes;
    const char* text;
  } cases[] = {
      {0, "0"},
      {10'000, "10000"},
      {10'001, "10k"},
      {10'000'000, "10000k"},
      {10'000'001, "10M"},
      {10'000'000'000ull, "10000M"},
      {10'000'000'001ull, "10G"},
  };
  for (const auto& c : cases) EXPECT_EQ(nodeText(c.nodes), c.text) << c.nodes;
}

class SearchLinesTest : public testing::Test {
 protected:
  SearchLinesTest() {
    RootMove a(Move::at(7, 7, Content::Colour1));
    a.pv.push_back(Move::at(8, 8, Content::Colour2));
    a.score = 48;
    a.previousScore = 40;
    RootMove b(Move::at(6, 6, Content::Colour1));
    b.score = 100;  // above the window below
    b.previousScore = 8;
    RootMove c(Move::at(5, 5, Content::Colour1));
    c.pv.push_back(NullMove);
    c.pv.push_back(NoMove);
    c.score = -ScoreInfinite;  // not searched yet at this depth
    c.previousScore = -12;
    t.rootMoves = {a, b, c};
    t.selDepth = 9;
  }

  std::string lines(int depth, size_t multiPV) {
    // The window is -20 to 60; 12345 nodes in 100 ms give the 12k and the 123 n/ms in the expected
    // lines.
    return formatSearchLines(t, {depth, -20, 60, multiPV, 12345, 100},
                             [](Move m) { return std::string("p").append(std::to_string(m.point())); });
  }

  TranspositionTable table;
  SearchControl control;
  SearchThreadState t{table, control};
};

TEST_F(SearchLinesTest, ACompleteIterationShowsEveryLineAtItsDepthWithoutBounds) {
  // All three lines count as finished, so b shows 25 without a bound although its 100 is above the
  // window.
  t.pvIdx = 3;
  EXPECT_EQ(lines(6, 3),
            "depth 6-9 multipv 1 ev 12 n 12k n/ms 123 tm 100 pv p231 p264\n"
            "MESSAGE depth 6-9 multipv 2 ev 25 n 12k n/ms 123 tm 100 pv p198\n"
            "MESSAGE depth 6-9 multipv 3 ev -M-2 n 12k n/ms 123 tm 100 pv p165 (0000) (none)");
}

TEST_F(SearchLinesTest, AfterAStopLaterLinesShowThePreviousDepthAndTheCurrentOneItsBound) {
  // Stopped while working out the first line: the next one is reported with the bound word.
  t.pvIdx = 1;
  EXPECT_EQ(lines(6, 3),
            "depth 6-9 multipv 1 ev 12 n 12k n/ms 123 tm 100 pv p231 p264\n"
            "MESSAGE depth 6-9 multipv 2 ev 25 lowerbound n 12k n/ms 123 tm 100 pv p198\n"
            "MESSAGE depth 5-9 multipv 3 ev -3 n 12k n/ms 123 tm 100 pv p165 (0000) (none)");
  // At depth 1 there is no previous depth to show.
  EXPECT_EQ(lines(1, 3),
            "depth 1-9 multipv 1 ev 12 n 12k n/ms 123 tm 100 pv p231 p264\n"
            "MESSAGE depth 1-9 multipv 2 ev 25 lowerbound n 12k n/ms 123 tm 100 pv p198");
  // A score at or below alpha is an upper bound.
  t.rootMoves[1].score = -20;
  EXPECT_NE(lines(6, 3).find("ev -5 upperbound n"), std::string::npos);
}

TEST_F(SearchLinesTest, OneLineHasNoLineNumberAndNeverMoreLinesThanMoves) {
  t.pvIdx = 1;
  EXPECT_EQ(lines(4, 1), "depth 4-9 ev 12 n 12k n/ms 123 tm 100 pv p231 p264");
  t.pvIdx = 3;
  // Eight lines are asked for but there are three moves: three lines, hence two line breaks.
  const std::string all = lines(4, 8);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2);
}

TEST(AspirationWindow, OpensAroundThePreviousScoreAndWidensOnTheFailingSide) {
  AspirationWindow w;
  EXPECT_EQ(w.update(31000), AspirationWindow::Inside);  // the full window of shallow depths

  w.centreOn(0);
  EXPECT_EQ(w.alpha, -17);
  EXPECT_EQ(w.beta, 17);
  // Below alpha: the new alpha is the score less 17, and beta drops to the middle of the old
  // window, (-17 + 17) / 2 = 0.
  EXPECT_EQ(w.update(-30), AspirationWindow::FailLow);
  EXPECT_EQ(w.alpha, -47);
  EXPECT_EQ(w.beta, 0);
  EXPECT_EQ(w.delta, 27);
  // Now the wider 27 applies: beta becomes 5 + 27, and alpha moves to the old middle, -47 / 2 cut
  // to -23.
  EXPECT_EQ(w.update(5), AspirationWindow::FailHigh);
  EXPECT_EQ(w.alpha, -23);
  EXPECT_EQ(w.beta, 32);
  EXPECT_EQ(w.update(10), AspirationWindow::Inside);

  w.centreOn(-1280);  // larger scores get wider windows
  EXPECT_EQ(w.alpha, -1307);
  EXPECT_EQ(w.beta, -1253);
  w.centreOn(31990);  // never beyond the infinite bounds
  EXPECT_EQ(w.beta, ScoreInfinite);
}

TEST(SkipsDepth, HelperThreadsShareTheDepthsOut) {
  auto searched = [](size_t index) {
    std::string depths;
    for (int d = 1; d <= 9; ++d)
      if (!skipsDepth(index, d)) depths += std::to_string(d);
    return depths;
  };
  EXPECT_EQ(searched(0), "123456789");
  EXPECT_EQ(searched(1), "2468");
  EXPECT_EQ(searched(2), "13579");
  // Skips depths in pairs: 2 and 3, then 6 and 7.
  EXPECT_EQ(searched(3), "14589");
  EXPECT_EQ(searched(21), searched(1));  // the patterns repeat every 20 threads
}

}  // namespace
}  // namespace tarvin
