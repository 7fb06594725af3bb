// Random games on several board sizes: every make, push/apply, pass and take-back must leave
// the incremental structures equal to what the lines say, and every take-back must restore
// exactly the state before the move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "board/board.h"
#include "board_check.h"
#include "support/diagram.h"

namespace tarvin {
namespace {

// Same position, rebuilt by replaying the history in order: everything but list order agrees.
void expectSameAsReplay(const Board& b, bool oddPasses) {
  auto replay = std::make_unique<Board>(static_cast<int>(b.width()), static_cast<int>(b.height()));
  // The replay never takes anything back, so leftovers of an undone move in the played board show
  // up as a difference.
  for (Move m : b.moves()) replay->makeMove(m);
  // Two passes cancel in the key, so a single one stands for any odd number.
  if (oddPasses) replay->pushNullMove();
  // The game had its passes between the stones and the replay has at most one after them, so the
  // turn is set outright.
  replay->setToMove(b.toMove());
  Snapshot a = snapshot(b), r = snapshot(*replay);
  for (int side = 0; side < 2; ++side) {
    // Take-backs and later stones can leave the entries in another order than a straight replay
    // does.
    std::sort(a.threats[side].begin(), a.threats[side].end());
    std::sort(r.threats[side].begin(), r.threats[side].end());
  }
  a.plyDepth = r.plyDepth = 0;  // passes and pushes leave more records than a replay
  EXPECT_TRUE(a == r) << renderDiagram(b);
}

// The step decides how it is undone: Pass needs popNullMove, while Make and PushApply need
// undoMove. Block is never undone.
enum class Step { Make, PushApply, Pass, Block };

struct Case {
  int width, height, games;
};

class BoardConsistency : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { preparePatternTables(); }
};

TEST_P(BoardConsistency, RandomGamesKeepEveryStructureInStep) {
  const Case c = GetParam();
  // Each size has a fixed seed of its own, 1714 for 15 x 15, so a failing game can be run again.
  std::mt19937 rng(static_cast<unsigned>(1234 + c.width * 31 + c.height));
  for (int game = 0; game < c.games; ++game) {
    auto board = std::make_unique<Board>(c.width, c.height);
    Board& b = *board;
    // One entry of the test's own undo stack: what was done, and the full state just before it.
    struct Done {
      Step step;
      Move move;
      Snapshot before;
    };
    std::vector<Done> done;
    std::vector<int> empties;
    // The test keeps this key itself, by XOR of each move made or taken back, so the board's key
    // is checked against an independent one.
    uint64_t key = 0;
    int passes = 0;  // passes in effect
    auto expectedKey = [&] { return key ^ ((passes & 1) ? nullMoveKey : 0); };
    // A failed ASSERT leaves only this lambda. Callers wrap it in ASSERT_NO_FATAL_FAILURE so that
    // the test itself stops too.
    auto check = [&](const char* what) {
      const std::string why = inconsistency(b, expectedKey());
      ASSERT_TRUE(why.empty()) << what << " after " << b.moveCount() << " moves\n"
                               << why << renderDiagram(b);
    };
    // Returns -1 once the board is full.
    auto randomEmpty = [&]() {
      empties.clear();
      for (int x = 0; x < c.width; ++x)
        for (int y = 0; y < c.height; ++y)
          if (b.isEmpty(pointIndex(x, y))) empties.push_back(pointIndex(x, y));
      return empties.empty() ? -1 : empties[rng() % empties.size()];
    };

    // Walls first, as positions are set up.
    const int walls = static_cast<int>(rng() % 6);
    // At most five walls go on at least 25 points, so an empty point is always found. They are not
    // put on the undo stack and stay for the whole game.
    for (int k = 0; k < walls; ++k) {
      const Move m = Move::at(randomEmpty(), Content::Block);
      b.makeMove(m);
      key ^= moveKey(m);
    }
    ASSERT_NO_FATAL_FAILURE(check("walls"));

    // On 5 x 5 this gives 40 to 89 steps, enough for some games to fill the board.
    const int steps = 40 + static_cast<int>(rng() % static_cast<unsigned>(2 * c.width * c.height));
    for (int n = 0; n < steps; ++n) {
      const auto roll = static_cast<unsigned>(rng() % 100);
      const bool canUndo = !done.empty() && done.back().step != Step::Block;
      // If nothing can be taken back, a roll below 30 goes on to the first branch below instead.
      if (canUndo && roll < 30) {
        Done last = std::move(done.back());
        done.pop_back();
        if (last.step == Step::Pass) {
          b.popNullMove();
          --passes;
        } else {
          b.undoMove(last.move);
          key ^= moveKey(last.move);
        }
        ASSERT_TRUE(snapshot(b) == last.before) << "take-back did not restore\n" << renderDiagram(b);
        continue;
      }
      const int p = randomEmpty();
      if (p < 0) break;
      const Content colour = contentOf(b.toMove());
      const Move m = Move::at(p, colour);
      Snapshot before = snapshot(b);
      if (roll < 33) {
        // A pushed move that is never applied.
        b.pushMove(m);
        // The push alone must already bring the move into the key, before applyPendingMove is
        // called.
        ASSERT_EQ(b.key(), before.key ^ moveKey(m));
        b.undoMove(m);
        ASSERT_TRUE(snapshot(b) == before) << "pushed move not taken back cleanly";
      } else if (roll < 40) {
        b.pushNullMove();
        ++passes;
        done.push_back({Step::Pass, NullMove, std::move(before)});
        ASSERT_NO_FATAL_FAILURE(check("pass"));
      } else if (roll < 42) {
        // A wall among the stones: nothing below it is taken back any more.
        const Move wall = Move::at(p, Content::Block);
        b.makeMove(wall);
        key ^= moveKey(wall);
        done.push_back({Step::Block, wall, std::move(before)});
        ASSERT_NO_FATAL_FAILURE(check("wall"));
      } else {
        // Rolls 42 to 69 push and apply, 70 to 99 make the move in one call; both must pass the
        // same checks.
        const Step step = roll < 70 ? Step::PushApply : Step::Make;
        if (step == Step::PushApply) {
          b.pushMove(m);
          b.applyPendingMove();
        } else {
          b.makeMove(m);
        }
        key ^= moveKey(m);
        done.push_back({step, m, std::move(before)});
        ASSERT_NO_FATAL_FAILURE(check("move"));
      }
    }
    expectSameAsReplay(b, passes & 1);
    // Unwind to the last wall: every take-back restores its snapshot.
    while (!done.empty() && done.back().step != Step::Block) {
      if (done.back().step == Step::Pass)
        b.popNullMove();
      else
        b.undoMove(done.back().move);
      // The test's key and pass count are not kept up here, since only the snapshots are compared
      // from now on.
      ASSERT_TRUE(snapshot(b) == done.back().before);
      done.pop_back();
    }
  }
}

// The sizes run from 5 x 5 to 20 x 20, with oblong boards both ways round to expose any mix-up of
// width and height.
INSTANTIATE_TEST_SUITE_P(Sizes, BoardConsistency,
                         ::testing::Values(Case{5, 5, 12}, Case{9, 13, 6}, Case{15, 15, 4},
                                           Case{20, 20, 3}, Case{20, 6, 4}),
                         [](const auto& named) {
                           return std::to_string(named.param.width) + "x" +
                                  std::to_string(named.param.height);
                         });

}  // namespace
}  // namespace tarvin
