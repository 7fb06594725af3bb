// The transposition table: one process-wide hash of search results shared by every search
// thread without locks. Each field of an entry is read and written on its own with relaxed
// atomics, so a reader may see a mix of two writes; the searches validate what they read
// (the key check and the score range check).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "board/move.h"
#include "search/large_memory.h"
#include "search/page_loader.h"

namespace tarvin {

// Kind of a stored score. Bit 1 marks a lower bound, bit 0 an upper bound.
enum Bound : uint8_t {
  BoundNone = 0,
  BoundUpper = 1,
  BoundLower = 2,
  BoundExact = 3,
};

// A stored bound answers the question "is the value at least beta?" when it points the right way.
constexpr bool boundDecides(Bound b, int value, int beta) {
  return value >= beta ? (b & BoundLower) != 0 : (b & BoundUpper) != 0;
}

// Stored depth is the search depth plus this, so quiescence depths fit a signed byte.
constexpr int DepthOffset = 6;

// Relaxed atomic access to one field in place, as std::atomic_ref gives it. The compiler's
// atomic built-ins are used because not every standard library in use has atomic_ref yet (the
// one of the WebAssembly build lacks it); GCC and clang compile both to the same instructions.
namespace ttfield {
template <class T>
inline T load(const T& field) {
  return __atomic_load_n(&field, __ATOMIC_RELAXED);
}
template <class T>
inline void store(T& field, T value) {
  __atomic_store_n(&field, value, __ATOMIC_RELAXED);
}
// Writes the field with its own value: the page holding it becomes resident and writable.
template <class T>
inline void touch(T& field) {
  __atomic_fetch_or(&field, T{0}, __ATOMIC_RELAXED);
}
}  // namespace ttfield

// One stored position: 16 bytes.
struct TTEntry {
  // Best or refuting move as the picker handed it out, with all its flag bits; 0 = none.
  GeneratedMove move() const { return GeneratedMove{ttfield::load(move_)}; }
  // Upper half of the position key; 0 marks an entry never written.
  uint32_t key32() const { return ttfield::load(key32_); }
  // Score as stored (relative to the node), or ScoreNone when only an evaluation is kept.
  int value() const { return ttfield::load(value_); }
  // Static evaluation for the side to move, or ScoreNone.
  int eval() const { return ttfield::load(eval_); }
  uint16_t generation() const { return ttfield::load(generation_); }
  Bound bound() const { return static_cast<Bound>(ttfield::load(bound_)); }
  // Search depth plus DepthOffset.
  int depth8() const { return ttfield::load(depth8_); }
  int depth() const { return depth8() - DepthOffset; }

  // Stores a search result under the replacement rule: another position is overwritten
  // entirely; for the same position the move is refreshed when one is given, and the rest only
  // for an exact bound or a result not 4 or more plies shallower than the stored one.
  void save(uint64_t key, int value, Bound bound, int depth8, GeneratedMove move, int eval,
            uint16_t generation);
  // Stores a position decided by force: written whatever is there. The move survives only
  // when the entry already held this position.
  void saveDecided(uint64_t key, int value, int depth, uint16_t generation);
  // Replaces only the move.
  void setMove(GeneratedMove m) { ttfield::store(move_, m.word()); }

  uint32_t move_;
  uint32_t key32_;
  int16_t value_;
  int16_t eval_;
  uint16_t generation_;
  uint8_t bound_;
  int8_t depth8_;
};

// Two entries sharing half a cache line.
struct TTCluster {
  TTEntry entry[2];
};

static_assert(sizeof(TTEntry) == 16);
static_assert(sizeof(TTCluster) == 32);

// Cluster count for a requested byte size: the largest power-of-two table strictly below the
// request, at least 2^8 clusters, at most 2^31; 0 bytes means 2^22 clusters (128 MiB).
uint32_t ttClusterCountFor(uint64_t bytes);

// Brings the pages of a table block in from user space: one atomic read-modify-write that leaves
// the value as it was, on the first word of every page. Page faults take no process-wide lock
// on current kernels, unlike madvise, so commands that map memory meanwhile are not held up;
// and the words touched are entry fields the searches only ever access atomically.
bool touchTablePages(void* base, size_t bytes);

// The system's memory with the table's own way of bringing pages in.
constexpr MemorySource TableMemory{allocateLargeMemory, releaseLargeMemory, physicalMemoryBytes,
                                   touchTablePages};

class TranspositionTable {
 public:
  explicit TranspositionTable(MemorySource source = TableMemory);
  ~TranspositionTable();
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;

  // The entry of the key's cluster that holds this position (found = true), or the one that
  // may be overwritten for it (found = false). Never fails. Inline: every node asks.
  TTEntry* probe(uint64_t key, bool& found) const {
    TTEntry* const e = table_[key & mask_.load(std::memory_order_relaxed)].entry;
    const uint32_t k = static_cast<uint32_t>(key >> 32);
    for (int i = 0; i < 2; ++i) {
      const uint32_t stored = e[i].key32();
      if (stored == k || stored == 0) {
        found = stored != 0;
        return &e[i];
      }
    }
    found = false;
    // Both hold other positions: replace the older or shallower one, entry 0 on a tie.
    const int worth0 = e[0].generation() + e[0].depth8();
    const int worth1 = e[1].generation() + e[1].depth8();
    return worth1 < worth0 ? &e[1] : &e[0];
  }

  // Starts loading the key's cluster into the cache.
  void prefetch(uint64_t key) const {
    __builtin_prefetch(&table_[key & mask_.load(std::memory_order_relaxed)]);
  }

  // Sets the size from a byte count (0 = default). Never ends the process: a request beyond
  // what the machine holds is cut, a refused allocation falls back to smaller powers of two,
  // and if nothing can be had the table in use is kept. A new table comes back zeroed, and its
  // pages are brought in on a helper thread while the caller goes on. Until they are all in,
  // the searches use only the largest power-of-two part of the table that is already in, so
  // a search that starts at once never waits on a page of the table coming in against its
  // clock; each doubling keeps half of the entries where they are found.
  void resize(uint64_t bytes);

  // Remembers a size for the next applyPlan() and allocates nothing: a table asked for before the
  // game's settings are all known (at start-up, with a memory limit still to come) is made only
  // when a search needs it.
  void plan(uint64_t bytes);
  // Makes the planned table, if a size was planned since the last time (see resize).
  void applyPlan();
  // Bytes of the table as it is, or as it will be once a pending plan is applied.
  uint64_t plannedBytes() const {
    return uint64_t{planPending_ ? ttClusterCountFor(planned_) : clusterCount_} * sizeof(TTCluster);
  }

  // Waits until every page of the current table is resident (or its loading was ended).
  void waitForPages() { pages_.wait(); }

  // Empties every entry; size and generation stay. The table's pages are traded for fresh zero
  // pages, which come in on the loader's thread as after a resize, so the call returns at once
  // at any size; where the system has no fresh pages to give, the entries are zeroed in place.
  void clear();

  // Ages the table: called once at the start of every search.
  void newSearch() { generation_ = static_cast<uint16_t>(generation_ + 1); }

  uint16_t generation() const { return generation_; }
  uint32_t clusterCount() const { return clusterCount_; }
  // Clusters the searches use now: all of them once the pages are in.
  uint32_t usableClusters() const {
    return static_cast<uint32_t>(mask_.load(std::memory_order_relaxed) + 1);
  }
  const TTCluster* clusters() const { return table_; }

  // Receives a line of text whenever the table could not get the size it was asked for.
  void setLogger(std::function<void(const std::string&)> logger) { logger_ = std::move(logger); }

 private:
  void log(const std::string& text) const;

  static constexpr uint32_t MinClusters = 1u << 8;
  // Clusters used before the loader has brought any piece in: the first piece's.
  static constexpr uint32_t FirstPieceClusters =
      static_cast<uint32_t>(PageLoader::PieceBytes / sizeof(TTCluster));

  // The loader's report for a table of `count` clusters: the usable part grows to the largest
  // power of two of clusters that are in.
  void pagesIn(uint32_t count, size_t bytesIn);
  // Puts a fresh zeroed block of `count` clusters in place of the table in use, which is given
  // back, and starts bringing its pages in.
  void install(LargeMemory block, uint32_t count);

  TTCluster* table_;
  uint32_t clusterCount_;
  // Usable clusters - 1, a power of two - 1: grows while the pages come in, read by every probe.
  std::atomic<uint64_t> mask_;
  uint16_t generation_ = 0;
  uint64_t planned_ = 0;
  bool planPending_ = false;
  LargeMemory allocation_;
  MemorySource source_;
  PageLoader pages_;
  std::function<void(const std::string&)> logger_;
  // A minimal table in use until the first successful allocation, so that probing is always
  // safe even when the operating system refuses every request.
  alignas(64) TTCluster fallback_[MinClusters] = {};
};

}  // namespace tarvin
