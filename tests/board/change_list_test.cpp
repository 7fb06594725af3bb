// A ply's change list names exactly what its stone changed: every point whose cell classes
// changed, every pattern entry overwritten, each with its value before. An evaluation that keeps
// sums of its own relies on nothing else to follow the stones.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board_check.h"

namespace tarvin {
namespace {

TEST(ChangeList, NamesEveryChangedClassAndEntry) {
  preparePatternTables();
  std::mt19937 rng(36);
  for (int size : {7, 15, 20}) {
    SCOPED_TRACE(size);
    auto b = std::make_unique<Board>(size, size);
    std::vector<Move> played;
    for (int step = 0; step < 120; ++step) {
      const Move m = Move::at(static_cast<int>(rng() % static_cast<unsigned>(size)),
                            static_cast<int>(rng() % static_cast<unsigned>(size)),
                            contentOf(b->toMove()));
      if (!b->isEmpty(m.point())) continue;
      const Snapshot before = snapshot(*b);
      b->makeMove(m);
      const Snapshot after = snapshot(*b);
      const ChangeList changes = b->changes(b->plyDepth());
      ASSERT_EQ(changes.key, b->key());

      std::set<int> listedPoints;
      for (size_t k = 0; k < changes.points.size(); ++k) {
        const int p = static_cast<int>(changes.points[k]);
        listedPoints.insert(p);
        ASSERT_EQ(changes.classesBefore[k], before.cellClasses[static_cast<size_t>(p)]) << p;
      }
      std::set<int> listedSlots;
      for (size_t k = 0; k < changes.slots.size(); ++k) {
        const int slot = changes.slots[k];
        listedSlots.insert(slot);
        ASSERT_EQ(changes.patternsBefore[k], before.patterns[static_cast<size_t>(slot)]) << slot;
      }
      for (int p = 0; p < ClassCapacity; ++p) {
        const size_t i = static_cast<size_t>(p);
        EXPECT_EQ(before.cellClasses[i] != after.cellClasses[i], listedPoints.count(p) == 1)
            << "point " << p << " step " << step;
      }
      for (int slot = 0; slot < PointCapacity * 4; ++slot) {
        const size_t i = static_cast<size_t>(slot);
        if (before.patterns[i] != after.patterns[i]) {
          EXPECT_EQ(listedSlots.count(slot), 1u) << "entry " << slot << " step " << step;
        }
      }
      played.push_back(m);
    }
    // A pass changes nothing.
    b->pushNullMove();
    EXPECT_TRUE(b->changes(b->plyDepth()).points.empty());
    EXPECT_TRUE(b->changes(b->plyDepth()).slots.empty());
    b->popNullMove();
  }
}

}  // namespace
}  // namespace tarvin
