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
#include "support/diagram.h"

namespace tarvin {
namespace {

// Everything a take-back must restore.
struct Snapshot {
  std::vector<uint32_t> cells, history, emptyBits, area;
  std::vector<uint16_t> cellClasses;
  std::vector<PatternEntry> patterns;
  std::vector<uint64_t> lineWords;
  std::vector<ThreatEntry> threats[2];
  std::vector<int16_t> classCount;
  std::vector<uint8_t> fourFlag;
  uint64_t moveCount = 0, key = 0;
  int32_t evalSum = 0;
  int plyDepth = 0;
  uint8_t sideToMove = 0;

  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Board& b) {
  Snapshot s;
  s.cells.assign(b.cells, b.cells + PointCapacity);
  s.history.assign(b.history, b.history + b.moveCount);
  s.emptyBits.assign(b.emptyBits, b.emptyBits + 32);
  s.area.assign(b.area(), b.area() + AreaWords);
  s.cellClasses.assign(b.cellClasses, b.cellClasses + ClassCapacity);
  s.patterns.assign(&b.patterns[0][0], &b.patterns[0][0] + PointCapacity * 4);
  for (const Line& line : b.lines) s.lineWords.push_back(line.word);
  for (int side = 0; side < 2; ++side) {
    const ThreatList& list = b.threats(side);
    s.threats[side].assign(list.entries, list.entries + list.count);
  }
  s.classCount.assign(&b.current->classCount[0][0], &b.current->classCount[0][0] + 22);
  s.fourFlag.assign(b.current->fourFlag, b.current->fourFlag + 2);
  s.moveCount = b.moveCount;
  s.key = b.key();
  s.evalSum = b.evalSum();
  s.plyDepth = b.plyDepth();
  s.sideToMove = b.sideToMove;
  return s;
}

// The four line words' view of a point, and the point's entry looked up afresh.
uint32_t windowAt(const Board& b, int p, int d) {
  const Line& line = b.lines[b.pointLines[p].line[d]];
  return line.window(b.pointLines[p].index[d]);
}

uint16_t classesFrom(const PatternEntry* e) {
  int index[2] = {0, 0};
  for (int side = 0; side < 2; ++side)
    for (int d = 0; d < 4; ++d) index[side] |= entryCode(e[d], side) << (4 * d);
  return static_cast<uint16_t>(classTable[index[0]] | (classTable[index[1]] << 8));
}

// Checks the incremental structures against the lines and the cells; returns a description of
// the first disagreement, or an empty string.
std::string inconsistency(const Board& b, uint64_t expectedKey) {
  const int w = static_cast<int>(b.width), h = static_cast<int>(b.height);
  std::ostringstream why;
  int16_t counts[2][ClassCountSize] = {};
  std::vector<ThreatEntry> expected[2];
  uint64_t stones = 0;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const int p = pointIndex(x, y);
      const uint32_t content = b.cells[p] >> 10;
      if (content) ++stones;
      if (((b.emptyBits[x] >> y) & 1) != (content == 0)) why << "emptyBits at " << x << "," << y;
      for (int d = 0; d < 4; ++d) {
        const uint32_t window = windowAt(b, p, d);
        if (((window >> 10) & 3) != content) why << "line word at " << x << "," << y << " dir " << d;
        const PatternEntry stored = b.patterns[p][d];
        const PatternEntry fresh = windowEntries[window];
        for (int side = 0; side < 2; ++side) {
          const int s = entryCode(stored, side), f = entryCode(fresh, side);
          const bool lowBoth = (s == 1 || s == 2 || s == 5) && (f == 1 || f == 2 || f == 5);
          // Tables refresh lone-stone neighbours among codes 1, 2 and 5 lazily, and the other
          // stones of a completed five keep code 0; everything else follows the lines.
          const bool lazy = content == 0 ? lowBoth : (s == 0 && f == FiveLine);
          const bool same = s == f && (s <= 5 || entryThreat(stored, side) == entryThreat(fresh, side));
          if (!same && !lazy)
            why << "pattern at " << x << "," << y << " dir " << d << " side " << side << ": stored "
                << s << " fresh " << f << "\n";
          if (s > 5) {
            const Line& line = b.lines[b.pointLines[p].line[d]];
            const int i = b.pointLines[p].index[d];
            const uint32_t tag = side == 0 ? line.tagA[i] : line.tagB[i];
            const uint32_t cls = (b.cellClasses[p] >> (8 * side)) & 0xFF;
            expected[side].push_back(makeThreatEntry(tag, entryThreat(stored, side)) |
                                     (cls << ThreatClassShift));
          }
        }
      }
      const uint16_t classes = classesFrom(b.patterns[p]);
      if (b.cellClasses[p] != classes)
        why << "class at " << x << "," << y << ": " << std::hex << b.cellClasses[p] << " vs "
            << classes << std::dec << "\n";
      ++counts[0][classes & 0xFF];
      ++counts[1][classes >> 8];
    }
  }
  if (stones != b.moveCount) why << "moveCount " << b.moveCount << " vs " << stones << " placed\n";
  for (uint64_t k = 0; k < b.moveCount; ++k)
    if (b.cells[movePoint(b.history[k])] != moveContent(b.history[k])) why << "history " << k << "\n";
  for (int side = 0; side < 2; ++side) {
    if (std::memcmp(counts[side], b.current->classCount[side], sizeof counts[side]) != 0)
      why << "classCount side " << side << "\n";
    const int16_t* c = counts[side];
    const bool four = c[4] + c[5] + c[7] + c[8] + c[9] > 0;
    if (four != (b.current->fourFlag[side] != 0)) why << "fourFlag side " << side << "\n";
    const ThreatList& list = b.threats(side);
    std::vector<ThreatEntry> actual(list.entries, list.entries + list.count);
    std::sort(actual.begin(), actual.end());
    std::sort(expected[side].begin(), expected[side].end());
    if (actual != expected[side])
      why << "threat list side " << side << ": " << actual.size() << " entries, expected "
          << expected[side].size() << "\n";
  }
  if (b.key() != expectedKey) why << "key\n";
  return why.str();
}

// Same position, rebuilt by replaying the history in order: everything but list order agrees.
void expectSameAsReplay(const Board& b, bool oddPasses) {
  auto replay = std::make_unique<Board>(static_cast<int>(b.width), static_cast<int>(b.height));
  for (uint64_t k = 0; k < b.moveCount; ++k) replay->makeMove(b.history[k]);
  replay->sideToMove = b.sideToMove;
  if (oddPasses) replay->current->key ^= nullMoveKey;
  Snapshot a = snapshot(b), r = snapshot(*replay);
  for (int side = 0; side < 2; ++side) {
    std::sort(a.threats[side].begin(), a.threats[side].end());
    std::sort(r.threats[side].begin(), r.threats[side].end());
  }
  a.plyDepth = r.plyDepth = 0;  // passes and pushes leave more records than a replay
  EXPECT_TRUE(a == r) << renderDiagram(b);
}

enum class Step { Make, PushApply, Pass, Block };

struct Case {
  int width, height, games;
};

class BoardConsistency : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { buildClassTable(); }
};

TEST_P(BoardConsistency, RandomGamesKeepEveryStructureInStep) {
  const Case c = GetParam();
  std::mt19937 rng(1234 + c.width * 31 + c.height);
  for (int game = 0; game < c.games; ++game) {
    auto board = std::make_unique<Board>(c.width, c.height);
    Board& b = *board;
    struct Done {
      Step step;
      Move move;
      Snapshot before;
    };
    std::vector<Done> done;
    std::vector<int> empties;
    uint64_t key = 0;
    int passes = 0;  // passes in effect
    auto expectedKey = [&] { return key ^ ((passes & 1) ? nullMoveKey : 0); };
    auto check = [&](const char* what) {
      const std::string why = inconsistency(b, expectedKey());
      ASSERT_TRUE(why.empty()) << what << " after " << b.moveCount << " moves\n"
                               << why << renderDiagram(b);
    };
    auto randomEmpty = [&]() {
      empties.clear();
      for (int x = 0; x < c.width; ++x)
        for (int y = 0; y < c.height; ++y)
          if (b.isEmpty(pointIndex(x, y))) empties.push_back(pointIndex(x, y));
      return empties.empty() ? -1 : empties[rng() % empties.size()];
    };

    // Walls first, as positions are set up.
    const int walls = static_cast<int>(rng() % 6);
    for (int k = 0; k < walls; ++k) {
      const Move m = static_cast<Move>(randomEmpty()) | ContentBlock;
      b.makeMove(m);
      key ^= moveKeys[m & 0x7FF];
    }
    ASSERT_NO_FATAL_FAILURE(check("walls"));

    const int steps = 40 + static_cast<int>(rng() % (2 * c.width * c.height));
    for (int n = 0; n < steps; ++n) {
      const unsigned roll = rng() % 100;
      const bool canUndo = !done.empty() && done.back().step != Step::Block;
      if (canUndo && roll < 30) {
        Done last = std::move(done.back());
        done.pop_back();
        if (last.step == Step::Pass) {
          b.popNullMove();
          --passes;
        } else {
          b.undoMove(last.move);
          key ^= moveKeys[last.move & 0x7FF];
        }
        ASSERT_TRUE(snapshot(b) == last.before) << "take-back did not restore\n" << renderDiagram(b);
        continue;
      }
      const int p = randomEmpty();
      if (p < 0) break;
      const Move colour = b.sideToMove ? ContentColour1 : ContentColour2;
      const Move m = static_cast<Move>(p) | colour;
      Snapshot before = snapshot(b);
      if (roll < 33) {
        // A pushed move that is never applied.
        b.pushMove(m);
        ASSERT_EQ(b.key(), before.key ^ moveKeys[m & 0x7FF]);
        b.undoMove(m);
        ASSERT_TRUE(snapshot(b) == before) << "pushed move not taken back cleanly";
      } else if (roll < 40) {
        b.pushNullMove();
        ++passes;
        done.push_back({Step::Pass, NullMove, std::move(before)});
        ASSERT_NO_FATAL_FAILURE(check("pass"));
      } else if (roll < 42) {
        // A wall among the stones: nothing below it is taken back any more.
        const Move wall = static_cast<Move>(p) | ContentBlock;
        b.makeMove(wall);
        key ^= moveKeys[wall & 0x7FF];
        done.push_back({Step::Block, wall, std::move(before)});
        ASSERT_NO_FATAL_FAILURE(check("wall"));
      } else {
        const Step step = roll < 70 ? Step::PushApply : Step::Make;
        if (step == Step::PushApply) {
          b.pushMove(m);
          b.applyPendingMove();
        } else {
          b.makeMove(m);
        }
        key ^= moveKeys[m & 0x7FF];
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
      ASSERT_TRUE(snapshot(b) == done.back().before);
      done.pop_back();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardConsistency,
                         ::testing::Values(Case{5, 5, 12}, Case{9, 13, 6}, Case{15, 15, 4},
                                           Case{20, 20, 3}, Case{20, 6, 4}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tarvin
