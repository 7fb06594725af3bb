// Reading the engine's output: real lines from analysis sessions, decided scores, lines of a
// multi-line search, and the chatter around them.
#include <gtest/gtest.h>

#include "tools/board/engine_reply.h"

namespace tarvin::webboard {
namespace {

using Kind = EngineReply::Kind;
using SK = Score::Kind;

struct InfoCase {
  const char* line;
  int multipv;
  int depth;
  int selDepth;
  Score score;
  Bound bound;
  int64_t nodes;
  int64_t nps;
  int64_t timeMs;
  std::vector<Point> pv;
};

TEST(EngineReply, SearchLinesBecomeEvents) {
  // On 15 x 15, "h8" is row h (y 7) and column 15 - 8 = 7; "j8" is y 9, x 7.
  const InfoCase cases[] = {
      {"MESSAGE depth 1-2 multipv 1 ev 143 n 141 n/ms 0 tm 423 pv j8", 1, 1, 2, {SK::Eval, 143}, Bound::Exact, 141, 0,
       423, {{7, 9}}},
      {"MESSAGE depth 3-4 multipv 2 ev 125 n 526 n/ms 0 tm 688 pv k7 j8 g8", 2, 3, 4, {SK::Eval, 125}, Bound::Exact,
       526, 0, 688, {{8, 10}, {7, 9}, {7, 6}}},
      {"MESSAGE depth 10-13 multipv 1 ev -88 n 55k n/ms 78 tm 713 pv h10 f9", 1, 10, 13, {SK::Eval, -88}, Bound::Exact,
       55'000, 78'000, 713, {{5, 7}, {6, 5}}},
      // One best line only: no multipv word.
      {"MESSAGE depth 12-20 ev 0 n 12M n/ms 1650 tm 7272 pv a15 o1", 1, 12, 20, {SK::Eval, 0}, Bound::Exact,
       12'000'000, 1'650'000, 7272, {{0, 0}, {14, 14}}},
      // Decided scores: the side to move makes five at ply 5, or the opponent does at ply 4.
      {"MESSAGE depth 9-9 multipv 1 ev +M5 n 3G n/ms 1 tm 5 pv h8", 1, 9, 9, {SK::Win, 5}, Bound::Exact,
       3'000'000'000, 1000, 5, {{7, 7}}},
      {"MESSAGE depth 9-12 multipv 2 ev -M4 lowerbound n 10 n/ms 1 tm 5 pv h8 h9", 2, 9, 12, {SK::Loss, 4},
       Bound::Lower, 10, 1000, 5, {{7, 7}, {6, 7}}},
      // A line not searched again after a stop carries the engine's "no score" mark.
      {"MESSAGE depth 11-16 multipv 2 ev -M-2 upperbound n 177k n/ms 199 tm 887 pv h10 f9", 2, 11, 16,
       {SK::Unknown, 0}, Bound::Upper, 177'000, 199'000, 887, {{5, 7}, {6, 5}}},
      // The principal variation ends at the first text that is no point of this board.
      {"MESSAGE depth 0-0 ev 0 n 0 n/ms 0 tm 2 pv (none)", 1, 0, 0, {SK::Eval, 0}, Bound::Exact, 0, 0, 2, {}},
      {"MESSAGE depth 2-2 ev 5 n 9 n/ms 0 tm 1 pv h8 p1 h9", 1, 2, 2, {SK::Eval, 5}, Bound::Exact, 9, 0, 1,
       {{7, 7}}},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.line);
    const EngineReply r = readEngineReply(c.line, 15, 15);
    ASSERT_EQ(r.kind, Kind::Search);
    EXPECT_EQ(r.search.multipv, c.multipv);
    EXPECT_EQ(r.search.depth, c.depth);
    EXPECT_EQ(r.search.selDepth, c.selDepth);
    EXPECT_EQ(r.search.score, c.score);
    EXPECT_EQ(r.search.bound, c.bound);
    EXPECT_EQ(r.search.nodes, c.nodes);
    EXPECT_EQ(r.search.nodesPerSecond, c.nps);
    EXPECT_EQ(r.search.timeMs, c.timeMs);
    EXPECT_EQ(r.search.pv, c.pv);
  }
}

TEST(EngineReply, PointsCountColumnsFromTheRightOnRectangularBoards) {
  // 20 wide, 10 high: "a1" is the top right corner, "j20" the bottom left.
  EXPECT_EQ(readGuiPoint("a1", 20, 10), (Point{19, 0}));
  EXPECT_EQ(readGuiPoint("j20", 20, 10), (Point{0, 9}));
  for (const char* bad : {"k1", "a21", "a0", "a", "1a", "a-1", "a+1", "A1", "a1x"}) {
    EXPECT_FALSE(readGuiPoint(bad, 20, 10)) << bad;
  }
}

TEST(EngineReply, MovesAndChatterAreToldApart) {
  const struct {
    const char* line;
    Kind kind;
  } cases[] = {
      {"7,9", Kind::Move},
      {"7,9\r", Kind::Move},
      {"OK", Kind::Ignored},
      {"", Kind::Ignored},
      {"MESSAGE REALTIME BEST 7,9", Kind::Ignored},
      {"MESSAGE REALTIME LOSE 3,3", Kind::Ignored},
      {"MESSAGE :-[ 30 -> -15", Kind::Message},
      {"MESSAGE : BAD COMMAND TURN 7,7 IN SEARCH MODE", Kind::Message},
      {"MESSAGE depth x-1 ev 3", Kind::Message},  // a malformed search line is only a message
      {"ERROR bad coordinates", Kind::Error},
      {"UNKNOWN HELLO", Kind::Ignored},
      {"name=\"Tarvin\", version=\"0.1.0\"", Kind::Ignored},
      {"7,x", Kind::Ignored},
      {"-1,3", Kind::Ignored},
  };
  for (const auto& c : cases) EXPECT_EQ(readEngineReply(c.line, 15, 15).kind, c.kind) << c.line;
  EXPECT_EQ(readEngineReply("12,3", 15, 15).move, (Point{12, 3}));
  EXPECT_EQ(readEngineReply("ERROR bad coordinates", 15, 15).text, "ERROR bad coordinates");
  EXPECT_EQ(readEngineReply("MESSAGE :-[ 30 -> -15", 15, 15).text, ":-[ 30 -> -15");
}

TEST(EngineReply, ScoresFlipToTheOtherSide) {
  EXPECT_EQ(flipped({SK::Eval, 35}), (Score{SK::Eval, -35}));
  EXPECT_EQ(flipped({SK::Win, 3}), (Score{SK::Loss, 3}));
  EXPECT_EQ(flipped({SK::Loss, 4}), (Score{SK::Win, 4}));
  EXPECT_EQ(flipped({}), Score{});
}

}  // namespace
}  // namespace tarvin::webboard
