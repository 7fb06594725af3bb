// Tests of the transposition table: probing, replacing, decided scores and sizing.
#include "search/tt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/score.h"

namespace tarvin {
namespace {

// Keys that share cluster 5 of any table and differ in their upper halves.
constexpr uint64_t keyOf(uint32_t upper) { return (uint64_t{upper} << 32) | 5; }

// One entry to place in the cluster before a probe; only the upper half tells positions apart, as
// the keys share cluster 5.
struct Stored {
  uint32_t upper;  // 0 = leave the entry empty
  int depth8;
  uint16_t generation;
};

struct ProbeCase {
  const char* what;
  Stored entry0, entry1;
  uint32_t probeUpper;
  int expectedIndex;
  bool expectedFound;
};

// An entry that holds the key is returned; otherwise the one with the smaller depth8 + generation
// is given up, entry 0 on a tie. Depth 10 in generation 1 and depth 9 in generation 2 both make
// 11, so entry 0 goes; depth 10 in generation 2 makes 12 against 11, so entry 1 goes.
TEST(TranspositionTable, ProbeFindsOrChoosesTheEntryToReplace) {
  const ProbeCase cases[] = {
      {"empty cluster", {0, 0, 0}, {0, 0, 0}, 7, 0, false},
      {"held in entry 0", {7, 10, 1}, {0, 0, 0}, 7, 0, true},
      {"free entry 1 after another position", {8, 10, 1}, {0, 0, 0}, 7, 1, false},
      {"held in entry 1", {8, 10, 1}, {7, 10, 1}, 7, 1, true},
      {"equal worth replaces entry 0", {8, 10, 1}, {9, 10, 1}, 7, 0, false},
      {"shallower entry 1 replaced", {8, 10, 1}, {9, 9, 1}, 7, 1, false},
      {"older entry 1 replaced", {8, 10, 2}, {9, 10, 1}, 7, 1, false},
      {"generation and depth weigh alike", {8, 10, 1}, {9, 9, 2}, 7, 0, false},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TranspositionTable tt;
    // Writes straight into the cluster, past probe, so that each row fixes which entry holds what.
    TTEntry* e = const_cast<TTCluster*>(tt.clusters())[5].entry;
    const Stored* stored[2] = {&c.entry0, &c.entry1};
    for (int i = 0; i < 2; ++i)
      if (stored[i]->upper)
        e[i].save(keyOf(stored[i]->upper), 1, BoundExact, stored[i]->depth8, GeneratedMove{}, 0,
                  stored[i]->generation);
    // Starts as true so that a miss has to set it to false.
    bool found = true;
    TTEntry* got = tt.probe(keyOf(c.probeUpper), found);
    EXPECT_EQ(got, &e[c.expectedIndex]);
    EXPECT_EQ(found, c.expectedFound);
  }
}

// A zero upper half reads as an empty entry, so a key like 5 can be saved but a later probe for it
// misses.
TEST(TranspositionTable, KeyWithZeroUpperHalfIsNeverFound) {
  TranspositionTable tt;
  bool found = true;
  TTEntry* e = tt.probe(5, found);
  e->save(5, 100, BoundExact, 10, GeneratedMove{0x421}, 0, tt.generation());
  tt.probe(5, found);
  EXPECT_FALSE(found);
}

struct Written {
  uint32_t upper;
  uint32_t move;  // the picker's word
  int value;
  Bound bound;
  int depth8;
};

// Two saves made in turn to the same entry, and what it must hold afterwards.
struct SaveCase {
  const char* what;
  Written before, save, after;
};

// Over the same position, a bound replaces the result only when its depth8 is at most 3 below the
// stored one: 7 replaces 10, 6 does not. The move is decided apart from that: a zero move leaves
// the old one unless the position changes.
TEST(TranspositionTable, SaveFollowsTheReplacementRule) {
  const SaveCase cases[] = {
      {"zero move over the same position keeps the move",
       {7, 0x421, 50, BoundLower, 10}, {7, 0, 60, BoundUpper, 10}, {7, 0x421, 60, BoundUpper, 10}},
      {"another position clears the move",
       {7, 0x421, 50, BoundLower, 10}, {8, 0, 60, BoundUpper, 3}, {8, 0, 60, BoundUpper, 3}},
      {"4 plies shallower keeps the result but takes the move, forcing flag and all",
       {7, 0x421, 50, BoundLower, 10}, {7, 0x822 | ForcingFlag, 60, BoundUpper, 6},
       {7, 0x822 | ForcingFlag, 50, BoundLower, 10}},
      {"3 plies shallower replaces the result",
       {7, 0x421, 50, BoundLower, 10}, {7, 0, 60, BoundUpper, 7}, {7, 0x421, 60, BoundUpper, 7}},
      {"an exact result always replaces",
       {7, 0x421, 50, BoundLower, 20}, {7, 0, 60, BoundExact, 6}, {7, 0x421, 60, BoundExact, 6}},
      {"evaluation-only entry does not overwrite a deep one",
       {7, 0x421, 50, BoundLower, 4}, {7, 0, ScoreNone, BoundNone, 0}, {7, 0x421, 50, BoundLower, 4}},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    TranspositionTable tt;
    bool found;
    TTEntry* e = tt.probe(keyOf(c.before.upper), found);
    e->save(keyOf(c.before.upper), c.before.value, c.before.bound, c.before.depth8,
            GeneratedMove{c.before.move}, 0, 1);
    // Reuses the entry without a new probe, so a different key also lands on it and the rule in
    // save decides alone.
    e->save(keyOf(c.save.upper), c.save.value, c.save.bound, c.save.depth8,
            GeneratedMove{c.save.move}, 0, 2);
    EXPECT_EQ(e->key32(), c.after.upper);
    EXPECT_EQ(e->move().word(), c.after.move);
    EXPECT_EQ(e->value(), c.after.value);
    EXPECT_EQ(e->bound(), c.after.bound);
    EXPECT_EQ(e->depth8(), c.after.depth8);
  }
}

TEST(TranspositionTable, DecidedResultIsStoredWhateverIsThere) {
  TranspositionTable tt;
  bool found;
  TTEntry* e = tt.probe(keyOf(7), found);
  e->save(keyOf(7), 50, BoundLower, 40, GeneratedMove{0x421}, 120, 1);
  e->saveDecided(keyOf(7), 31990, 0, 2);
  EXPECT_EQ(e->move().word(), 0x421u);  // same position: the move stays
  EXPECT_EQ(e->value(), 31990);
  EXPECT_EQ(e->eval(), ScoreNone);
  EXPECT_EQ(e->bound(), BoundExact);
  // The third argument plus 12: 0 gives 12 here and -3 gives 9 below, though 40 was stored before.
  EXPECT_EQ(e->depth8(), 12);
  EXPECT_EQ(e->generation(), 2);

  e->saveDecided(keyOf(8), -31990, -3, 2);
  EXPECT_EQ(e->move().word(), 0u);  // another position: the move goes
  EXPECT_EQ(e->depth8(), 9);
}

// The distance is counted from the node because one position can be reached at different plies. A
// win of 31985 found at ply 5 is stored as 31990 and reads as 31987 at ply 3; losses mirror this,
// and 31599, just under the decided range, passes unchanged.
TEST(TranspositionTable, DecidedScoresAreStoredRelativeToTheNode) {
  EXPECT_EQ(valueToTT(31985, 5), 31990);
  EXPECT_EQ(valueFromTT(31990, 3), 31987);
  EXPECT_EQ(valueToTT(-31985, 5), -31990);
  EXPECT_EQ(valueFromTT(-31990, 3), -31987);
  EXPECT_EQ(valueToTT(31599, 5), 31599);
  EXPECT_EQ(valueFromTT(ScoreNone, 3), ScoreNone);
}

// The count is bytes / 64 rounded up to a power of two, kept between 1 << 8 and 1 << 31: 16385 /
// 64 is just over 256 and gives 512. Zero bytes give the default, 1 << 22.
TEST(TranspositionTable, ClusterCountForRequestedBytes) {
  const struct {
    uint64_t bytes;
    uint32_t clusters;
  } cases[] = {
      {uint64_t{1} << 30, 1u << 24}, {1, 1u << 8},       {0, 1u << 22},
      {uint64_t{3} << 29, 1u << 25}, {8193, 1u << 8},    {16385, 1u << 9},
      {uint64_t{1} << 45, 1u << 31},
  };
  for (const auto& c : cases) EXPECT_EQ(ttClusterCountFor(c.bytes), c.clusters) << c.bytes;
}

TEST(TranspositionTable, ResizeKeepsContentsOnlyForTheSameSize) {
  TranspositionTable tt;
  tt.resize(1 << 20);
  bool found;
  tt.probe(keyOf(7), found)->save(keyOf(7), 10, BoundExact, 10, GeneratedMove{0x421}, 0, 0);
  tt.resize(1 << 20);
  tt.probe(keyOf(7), found);
  EXPECT_TRUE(found);
  // Cluster 5 exists at either size, so the miss below means the contents went, not that the key
  // moved.
  tt.resize(1 << 21);
  EXPECT_EQ(tt.clusterCount(), 1u << 15);
  tt.probe(keyOf(7), found);
  EXPECT_FALSE(found);

  tt.probe(keyOf(7), found)->save(keyOf(7), 10, BoundExact, 10, GeneratedMove{0x421}, 0, 0);
  // The clear that follows must empty the entries without putting the generation back to 0.
  tt.newSearch();
  tt.clear();
  tt.probe(keyOf(7), found);
  EXPECT_FALSE(found);
  EXPECT_EQ(tt.generation(), 1);
}

// A memory source for the fallback paths: it refuses blocks above `limit` bytes and reports
// `physical` bytes of memory.
uint64_t limit;
uint64_t physical;
// Reads limit at each call, so a test can tighten it between resizes; an empty block means
// refusal.
LargeMemory limitedAllocate(size_t bytes) {
  return bytes > limit ? LargeMemory{} : allocateLargeMemory(bytes);
}
uint64_t limitedPhysical() { return physical; }
constexpr MemorySource LimitedMemory{limitedAllocate, releaseLargeMemory, limitedPhysical,
                                     touchTablePages};

TEST(TranspositionTable, OversizeOrRefusedRequestsNeverEndTheProcess) {
  std::vector<std::string> log;
  TranspositionTable tt(LimitedMemory);
  tt.setLogger([&](const std::string& line) { log.push_back(line); });

  // Beyond the machine: cut to half of its memory.
  limit = uint64_t{1} << 40;
  physical = uint64_t{64} << 20;
  // Half of 64 MiB is 32 MiB, or 1 << 20 clusters of 32 bytes.
  tt.resize(uint64_t{1} << 34);
  EXPECT_EQ(tt.clusterCount(), 1u << 20);
  EXPECT_EQ(log.size(), 1u);

  // Refused: the largest power of two that can be had.
  limit = uint64_t{1} << 20;
  physical = 0;
  // A physical size of 0 sets no cap, so only refusals shrink the table, until 1 << 15 clusters
  // fit the 1 MiB limit. The whole resize adds one log line.
  tt.resize(uint64_t{1} << 30);
  EXPECT_EQ(tt.clusterCount(), 1u << 15);
  EXPECT_EQ(log.size(), 2u);

  // Nothing at all: the table in use stays, contents and all.
  bool found;
  tt.probe(keyOf(7), found)->save(keyOf(7), 10, BoundExact, 10, GeneratedMove{0x421}, 0, 0);
  limit = 0;
  // The old block must not be given up before a new one is in hand.
  tt.resize(uint64_t{1} << 30);
  EXPECT_EQ(tt.clusterCount(), 1u << 15);
  tt.probe(keyOf(7), found);
  EXPECT_TRUE(found);
  EXPECT_EQ(log.size(), 3u);
}

TEST(TranspositionTable, UsableBeforeAnyAllocationSucceeds) {
  // Set before the table is built, as both values outlast the previous test. With every block
  // refused, probe, save and clear must work on memory that does not come from the source.
  limit = 0;
  physical = 0;
  TranspositionTable tt(LimitedMemory);
  tt.resize(uint64_t{1} << 24);
  bool found;
  tt.probe(keyOf(7), found)->save(keyOf(7), 10, BoundExact, 10, GeneratedMove{0x421}, 0, 0);
  tt.probe(keyOf(7), found);
  EXPECT_TRUE(found);
  tt.clear();
  tt.probe(keyOf(7), found);
  EXPECT_FALSE(found);
}

}  // namespace
}  // namespace tarvin
