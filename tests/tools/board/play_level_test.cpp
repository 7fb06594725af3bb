// The playing levels: which of the search's lines a level may pick its move from, and that the
// pick is the same for the same seed.
#include <gtest/gtest.h>

#include <set>

#include "tools/board/play_level.h"

namespace tarvin::webboard {
namespace {

// Builds a line whose variation is just its first move, the one a level would play. The defaults,
// an exact score at depth 8, let a case name only what it is about.
SearchLine line(int rank, Score::Kind kind, int value, Point first, Bound bound = Bound::Exact, int depth = 8) {
  SearchLine l;
  l.multipv = rank;
  l.depth = depth;
  l.score = {kind, value};
  l.bound = bound;
  l.pv = {first};
  return l;
}

// Engine is the same point as A, so the case of a best line that failed high leads with B: there
// 7,7 can only come from the engine's move.
constexpr Point A{7, 7}, B{8, 8}, C{6, 6}, Engine{7, 7};
constexpr auto Eval = Score::Kind::Eval;

// Every move the level picks over many seeds.
std::set<std::pair<int, int>> picks(int level, const std::vector<SearchLine>& lines) {
  std::set<std::pair<int, int>> out;
  // The seeds are fixed, so the set is the same on each run, and there are enough of them for
  // every allowed move to turn up.
  for (uint64_t seed = 0; seed < 200; ++seed) {
    const Point p = pickMove(playLevel(level), lines, Engine, moveSeed(seed, 10));
    out.insert({p.x, p.y});
  }
  return out;
}

// The sets must match exactly: a forbidden move fails a case, and so does an allowed one that is
// never picked. At level 1 with a best score of 100, -250 is 350 behind and still allowed, while
// -350 is 450 behind and is not.
TEST(PlayLevel, PicksOnlyAmongExactLinesCloseToTheBest) {
  using Picks = std::set<std::pair<int, int>>;
  const struct {
    const char* what;
    int level;
    std::vector<SearchLine> lines;
    Picks expected;
  } cases[] = {
      {"full strength plays the engine's move", FullStrength,
       {line(1, Eval, 100, A), line(2, Eval, 90, B)}, {{7, 7}}},
      {"a beginner picks among the close lines, never past the margin", 1,
       {line(1, Eval, 100, A), line(2, Eval, -250, B), line(3, Eval, -350, C)}, {{7, 7}, {8, 8}}},
      {"a line known to lose is never picked", 1, {line(1, Eval, 0, A), line(2, Score::Kind::Loss, 9, B)}, {{7, 7}}},
      {"a won game is played out", 1, {line(1, Score::Kind::Win, 5, A), line(2, Eval, 300, B)}, {{7, 7}}},
      {"a bound is no score to compare", 1, {line(1, Eval, 10, A), line(2, Eval, 5, B, Bound::Lower)}, {{7, 7}}},
      {"a best line that failed high plays the engine's move", 1,
       {line(1, Eval, 10, B, Bound::Lower), line(2, Eval, 5, C)}, {{7, 7}}},
      {"a line two iterations behind takes no part", 1,
       {line(1, Eval, 10, A, Bound::Exact, 8), line(2, Eval, 5, B, Bound::Exact, 7), line(3, Eval, 5, C, Bound::Exact, 6)},
       {{7, 7}, {8, 8}}},
      {"no lines: the engine's move", 1, {}, {{7, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(picks(c.level, c.lines), c.expected);
  }
}

TEST(PlayLevel, TheSameSeedPicksTheSameMoveAndTheLevelsGrowStronger) {
  const std::vector<SearchLine> lines = {line(1, Eval, 0, A), line(2, Eval, -10, B), line(3, Eval, -20, C)};
  // A new stone count gives moveSeed another input, so repeatability is checked over twenty seeds,
  // not one.
  for (int stones = 0; stones < 20; ++stones) {
    const Point first = pickMove(playLevel(2), lines, Engine, moveSeed(42, stones));
    EXPECT_EQ(pickMove(playLevel(2), lines, Engine, moveSeed(42, stones)), first);
  }
  // Stops one short of FullStrength because each level is compared with the next.
  for (int n = LowestLevel; n < FullStrength; ++n) {
    SCOPED_TRACE(n);
    const PlayLevel& lower = playLevel(n);
    const PlayLevel& higher = playLevel(n + 1);
    EXPECT_EQ(lower.number, n);
    // Zero means no node limit, so it ranks above any number; without the first test the top level
    // would seem the weakest.
    EXPECT_TRUE(higher.maxNodes == 0 || higher.maxNodes > lower.maxNodes);
    // Fewer lines and a narrower margin leave less room for a weaker move; neighbours may be equal
    // here, unlike in their node limits.
    EXPECT_LE(higher.lines, lower.lines);
    EXPECT_LE(higher.margin, lower.margin);
  }
  EXPECT_EQ(playLevel(FullStrength).maxNodes, 0);
}

}  // namespace
}  // namespace tarvin::webboard
