// Tests of single search nodes: standing pat, stored bounds and lost positions.
#include <gtest/gtest.h>

#include <memory>

#include "board/board.h"
#include "eval/evaluator.h"
#include "search/score.h"
#include "search/search.h"
#include "search/tt.h"
#include "support/diagram.h"

namespace tarvin {
namespace {

// Runs single search functions on small hand-drawn positions and checks both the score they return
// and the entry they leave in the table. Tests call setUp before each search: it empties the
// shared table, parses the diagram and rebuilds the stack, so nothing carries over from the search
// before. The search then runs on ss, and entry() probes with the key of the same board.
class NodeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    preparePatternTables();
    table.resize(uint64_t{1} << 20);
  }

  // A node three plies below the root of the drawn position.
  void setUp(const char* diagram, bool colour1ToMove) {
    table.clear();
    table.waitForPages();  // every cluster usable, as in the first search
    board = parseDiagram(diagram, colour1ToMove);
    state.board = board.get();
    for (int i = 0; i < 16; ++i) stack[i] = SearchStackEntry{};
    // The node at index StackFramesAbove gets ply 3 and the two frames above it get 1 and 2.
    for (int i = StackFramesAbove - 2; i < 16; ++i) stack[i].ply = i - StackFramesAbove + 3;
    // Has to follow the loop that resets the stack, which would wipe it.
    ss->pv = pv;
  }

  TTEntry* entry(bool& found) { return table.probe(board->key(), found); }

  static TranspositionTable table;  // sized once for the suite
  SearchControl control;
  std::unique_ptr<Board> board;
  SearchThreadState state{table, control};
  SearchStackEntry stack[16];
  SearchStackEntry* ss = stack + StackFramesAbove;
  Move pv[MaxPly + 1] = {};
};

TranspositionTable NodeTest::table;

constexpr const char* Quiet = R"(
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . X O . . . .
  . . . . X . . . .
  . . . O . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
)";

TEST_F(NodeTest, QuietNodeStandsPatAndStoresItsBound) {
  const struct {
    bool reachesBeta;
    Bound bound;
    int depth8;
  } cases[] = {{false, BoundUpper, 6}, {true, BoundLower, 0}};
  for (const auto& c : cases) {
    setUp(Quiet, true);
    const int eval = evaluate(*board, EvaluationKind::Standard);
    // Standing pat returns eval in both cases: with beta at eval it is enough and gives a lower
    // bound; one point higher it falls short and gives an upper bound.
    const int beta = c.reachesBeta ? eval : eval + 1;
    EXPECT_EQ((qsearchQuiet<NonPV, StandardEvaluator>(state, ss, beta, 0)), eval);
    bool found;
    const TTEntry* e = entry(found);
    ASSERT_TRUE(found);
    EXPECT_EQ(e->bound(), c.bound);
    EXPECT_EQ(e->depth8(), c.depth8);
    EXPECT_EQ(e->eval(), eval);
  }
}

TEST_F(NodeTest, QuietNodeTrustsAStoredLowerBound) {
  for (bool pvNode : {false, true}) {
    setUp(Quiet, true);
    bool found;
    entry(found)->save(board->key(), 300, BoundLower, 6, GeneratedMove{}, 100, table.generation());
    const int value = pvNode ? qsearchQuiet<PV, StandardEvaluator>(state, ss, 250, 0)
                             : qsearchQuiet<NonPV, StandardEvaluator>(state, ss, 250, 0);
    // The stored value comes back as it is, because a lower bound of 300 already reaches 250; the
    // entry must stay unchanged.
    EXPECT_EQ(value, 300);
    const TTEntry* e = entry(found);
    EXPECT_EQ(e->value(), 300);
    EXPECT_EQ(e->bound(), BoundLower);
  }
}

TEST_F(NodeTest, LostPositionsScoreTheirPly) {
  // O already has five; X to move has lost at this node's ply (3).
  constexpr const char* FiveOnBoard = R"(
    . . . . . . . . .
    . O O O O O . . .
    . . . . . . . . .
    . X X . X . . . .
    . . . . . X . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
  )";
  // O has two ways to five and X has no four: O makes five at the next ply.
  constexpr const char* TwoFivePoints = R"(
    . . . . . . . . .
    . O O O O . . . .
    . . . . . . . . .
    . . . . . . . . .
    . X X . . X . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
  )";
  const struct {
    const char* diagram;
    // With the node at ply 3, a five already there scores 3 - ScoreWin; X's move and O's five take
    // two more plies, giving 5 - ScoreWin.
    int score;
  } cases[] = {{FiveOnBoard, 3 - ScoreWin}, {TwoFivePoints, 5 - ScoreWin}};
  for (const auto& c : cases) {
    setUp(c.diagram, true);
    // The window lies far above the expected score, which must still come back whole and not
    // raised to alpha.
    EXPECT_EQ(searchNonPV<StandardEvaluator>(state, ss, -100, -99, 3, false), c.score);
    // Clears the table again, so the entry checked below is the one qsearchThreat wrote.
    setUp(c.diagram, true);
    EXPECT_EQ((qsearchThreat<PV, StandardEvaluator>(state, ss, -ScoreInfinite, ScoreInfinite, 0)), c.score);
    bool found;
    const TTEntry* e = entry(found);
    EXPECT_TRUE(found);
    // Stored relative to the node: 5 - ScoreWin at ply 3 becomes 2 - ScoreWin.
    EXPECT_EQ(e->value(), valueToTT(c.score, 3));
    EXPECT_EQ(e->bound(), BoundExact);
  }
}

}  // namespace
}  // namespace tarvin
