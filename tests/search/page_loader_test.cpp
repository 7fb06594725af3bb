// Tests of bringing a block's pages in while the search runs.
#include "search/page_loader.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "search/search_thread_state.h"
#include "search/tt.h"

namespace tarvin {
namespace {

// Pages of [base, base + bytes) that are resident, and how many pages the range spans.
std::pair<size_t, size_t> residentPages(const void* base, size_t bytes) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = reinterpret_cast<uintptr_t>(base) & ~(page - 1);
  const size_t length = bytes + (reinterpret_cast<uintptr_t>(base) - start);
  std::vector<unsigned char> flags((length + page - 1) / page);
  EXPECT_EQ(mincore(reinterpret_cast<void*>(start), length, flags.data()), 0);
  size_t resident = 0;
  for (unsigned char f : flags) resident += f & 1;
  return {resident, flags.size()};
}

// A memory source that records the page requests and the blocks alive, and can hold the page
// requests back until the test, or the next allocation, lets them go.
struct Recorder {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  bool letGoOnAllocate = false;
  int inFlight = 0;  // requests entered and not yet returned
  std::vector<std::pair<char*, size_t>> requests;
  std::vector<LargeMemory> alive;
  int requestsOutsideLiveBlocks = 0;
  int releasesDuringRequests = 0;

  void letGo() {
    held = false;
    changed.notify_all();
  }
} recorder;

LargeMemory recordedAllocate(size_t bytes) {
  LargeMemory block = allocateLargeMemory(bytes);
  std::lock_guard lock(recorder.mutex);
  if (block.base) recorder.alive.push_back(block);
  if (recorder.letGoOnAllocate) recorder.letGo();
  return block;
}

void recordedRelease(LargeMemory& block) {
  {
    std::lock_guard lock(recorder.mutex);
    if (recorder.inFlight) ++recorder.releasesDuringRequests;
    std::erase_if(recorder.alive, [&](const LargeMemory& b) { return b.base == block.base; });
  }
  releaseLargeMemory(block);
}

uint64_t noPhysicalBytes() { return 0; }

// Counts a request that does not lie inside a block still alive. The caller holds the mutex.
void checkInsideLiveBlock(char* first, size_t bytes) {
  const bool inside = std::any_of(recorder.alive.begin(), recorder.alive.end(), [&](auto& b) {
    char* const start = static_cast<char*>(b.base);
    return first >= start && first + bytes <= start + b.bytes;
  });
  if (!inside) ++recorder.requestsOutsideLiveBlocks;
}

bool recordedBringIn(void* base, size_t bytes) {
  char* const first = static_cast<char*>(base);
  {
    std::unique_lock lock(recorder.mutex);
    ++recorder.inFlight;
    recorder.changed.notify_all();
    recorder.changed.wait(lock, [] { return !recorder.held; });
    recorder.requests.emplace_back(first, bytes);
    checkInsideLiveBlock(first, bytes);
  }
  const bool done = touchTablePages(base, bytes);
  std::lock_guard lock(recorder.mutex);
  --recorder.inFlight;
  return done;
}

constexpr MemorySource RecordedMemory{recordedAllocate, recordedRelease, noPhysicalBytes,
                                      recordedBringIn};

class PageLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    std::lock_guard lock(recorder.mutex);
    recorder.held = false;
    recorder.letGoOnAllocate = false;
    recorder.inFlight = 0;
    recorder.requests.clear();
    recorder.alive.clear();
    recorder.requestsOutsideLiveBlocks = 0;
    recorder.releasesDuringRequests = 0;
  }
};

TEST_F(PageLoading, SizedTableIsResidentOnceLoaded) {
  // The real system source: after sizing, every page of the table is in memory without a
  // single entry written.
  TranspositionTable tt;
  tt.resize(uint64_t{32} << 20);
  tt.waitForPages();
  const auto [resident, pages] =
      residentPages(tt.clusters(), size_t{tt.clusterCount()} * sizeof(TTCluster));
  EXPECT_EQ(resident, pages);
}

TEST_F(PageLoading, LoadAsksForTheWholeBlockPieceByPiece) {
  TranspositionTable tt(RecordedMemory);
  tt.resize(uint64_t{16} << 20);
  tt.waitForPages();
  const char* const base = reinterpret_cast<const char*>(tt.clusters());
  const size_t bytes = size_t{tt.clusterCount()} * sizeof(TTCluster);
  std::sort(recorder.requests.begin(), recorder.requests.end());
  size_t covered = 0;
  for (const auto& [first, length] : recorder.requests) {
    EXPECT_EQ(first, base + covered);
    EXPECT_LE(length, PageLoader::PieceBytes);
    covered += length;
  }
  EXPECT_EQ(covered, bytes);
}

TEST_F(PageLoading, WhilePagesComeInProbesStayInThePagesAlreadyIn) {
  // The first search may start before the pages are in: it must not fault them in itself, and
  // what it writes where the whole table will look must survive the loading.
  recorder.held = true;
  TranspositionTable tt(RecordedMemory);
  tt.resize(uint64_t{8} << 20);
  const uint32_t clusters = tt.clusterCount();
  const uint32_t firstPiece = static_cast<uint32_t>(PageLoader::PieceBytes / sizeof(TTCluster));
  ASSERT_GT(clusters, firstPiece);
  EXPECT_EQ(tt.usableClusters(), firstPiece);
  bool found;
  for (uint64_t key : {uint64_t{5} << 32 | (clusters - 1), uint64_t{6} << 32 | (clusters / 2)}) {
    const TTEntry* e = tt.probe(key, found);
    EXPECT_LT(reinterpret_cast<const char*>(e),
              reinterpret_cast<const char*>(tt.clusters() + firstPiece));
  }
  // Cluster 0 starts a page: its first entry's move is the very word the loader touches.
  const uint64_t keys[] = {uint64_t{7} << 32, (uint64_t{8} << 32) | 3};
  for (uint64_t key : keys) tt.probe(key, found)->save(key, 10, BoundExact, 10, GeneratedMove{0x421}, 0, 0);
  {
    std::lock_guard lock(recorder.mutex);
    recorder.letGo();
  }
  tt.waitForPages();
  EXPECT_EQ(tt.usableClusters(), clusters);
  for (uint64_t key : keys) {
    EXPECT_EQ(tt.probe(key, found)->move().word(), 0x421u) << std::hex << key;
    EXPECT_TRUE(found) << std::hex << key;
  }
  EXPECT_FALSE(recorder.requests.empty());
}

bool cannotBringIn(void*, size_t) { return false; }

TEST_F(PageLoading, TheWholeTableIsUsedHoweverTheLoadEnds) {
  // A system without a way to bring pages in: the searches then fault the pages in themselves,
  // over the whole table.
  TranspositionTable tt({allocateLargeMemory, releaseLargeMemory, noPhysicalBytes,
                         cannotBringIn});
  tt.resize(uint64_t{8} << 20);
  tt.waitForPages();
  EXPECT_EQ(tt.usableClusters(), tt.clusterCount());
}

TEST_F(PageLoading, ClearingTradesThePagesForFreshOnes) {
  // Cleared mid-load: the old block's load is stopped before the block goes back, the entries
  // are gone, and the fresh block comes in like a new table.
  recorder.held = true;
  TranspositionTable tt(RecordedMemory);
  tt.resize(uint64_t{8} << 20);
  {
    std::unique_lock lock(recorder.mutex);
    recorder.changed.wait(lock, [] { return recorder.inFlight > 0; });
    recorder.letGoOnAllocate = true;
  }
  bool found = false;
  const uint64_t key = uint64_t{7} << 32;
  tt.probe(key, found)->save(key, 10, BoundExact, 10, GeneratedMove{0x421}, 0, 0);
  const TTCluster* before = tt.clusters();
  tt.clear();
  EXPECT_NE(tt.clusters(), before);
  tt.probe(key, found);
  EXPECT_FALSE(found);
  tt.waitForPages();
  EXPECT_EQ(tt.usableClusters(), tt.clusterCount());
  std::lock_guard lock(recorder.mutex);
  EXPECT_EQ(recorder.requestsOutsideLiveBlocks, 0);
  EXPECT_EQ(recorder.releasesDuringRequests, 0);
}

TEST_F(PageLoading, ResizeStopsTheLoadBeforeTheOldTableGoes) {
  recorder.held = true;
  TranspositionTable tt(RecordedMemory);
  tt.resize(uint64_t{64} << 20);
  {
    // The first table's load is under way, its first request held until the new table is in
    // hand: the old table may only go once that request is over and no other follows.
    std::unique_lock lock(recorder.mutex);
    recorder.changed.wait(lock, [] { return recorder.inFlight > 0; });
    recorder.letGoOnAllocate = true;
  }
  tt.resize(uint64_t{8} << 20);
  tt.waitForPages();
  EXPECT_EQ(recorder.releasesDuringRequests, 0);
  EXPECT_EQ(recorder.requestsOutsideLiveBlocks, 0);
  const auto [resident, pages] =
      residentPages(tt.clusters(), size_t{tt.clusterCount()} * sizeof(TTCluster));
  EXPECT_EQ(resident, pages);
}

TEST_F(PageLoading, StatisticsTablesComeZeroedAndResident) {
  TranspositionTable table;
  SearchControl control;
  SearchThreadState th(table, control);
  th.historyPages.wait();
  const HistoryTables& h = *th.history;
  const auto [resident, pages] = residentPages(&h, sizeof(HistoryTables));
  EXPECT_EQ(resident, pages);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&h);
  EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(HistoryTables), [](unsigned char b) { return b == 0; }));
}

}  // namespace
}  // namespace tarvin
