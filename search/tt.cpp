// The transposition table: sizing, clearing, probing and the replacement rule.
#include "search/tt.h"

#include <algorithm>
#include <cstring>

#include "search/score.h"

namespace tarvin {


void TTEntry::save(uint64_t key, int newValue, Bound newBound, int newDepth8, GeneratedMove newMove,
                   int newEval, uint16_t newGeneration) {
  const uint32_t k = static_cast<uint32_t>(key >> 32);
  const auto d8 = static_cast<int8_t>(newDepth8);
  if (key32() != k) {
    ttfield::store(move_, newMove.word());
  } else {
    if (newMove) ttfield::store(move_, newMove.word());
    if (newBound != BoundExact && d8 <= depth8() - 4) return;
  }
  ttfield::store(key32_, k);
  ttfield::store(value_, static_cast<int16_t>(newValue));
  ttfield::store(eval_, static_cast<int16_t>(newEval));
  ttfield::store(generation_, newGeneration);
  ttfield::store(bound_, static_cast<uint8_t>(newBound));
  ttfield::store(depth8_, d8);
}

void TTEntry::saveDecided(uint64_t key, int newValue, int depth, uint16_t newGeneration) {
  const uint32_t k = static_cast<uint32_t>(key >> 32);
  if (key32() != k) ttfield::store(move_, uint32_t{0});
  ttfield::store(key32_, k);
  ttfield::store(value_, static_cast<int16_t>(newValue));
  ttfield::store(eval_, static_cast<int16_t>(ScoreNone));
  ttfield::store(generation_, newGeneration);
  ttfield::store(bound_, static_cast<uint8_t>(BoundExact));
  ttfield::store(depth8_, static_cast<int8_t>(std::min(depth + DepthOffset, 199) + DepthOffset));
}

bool touchTablePages(void* base, size_t bytes) {
  constexpr size_t Page = 4096;  // the smallest page size: every page is reached
  auto* const first = static_cast<TTCluster*>(base);
  const size_t clusters = bytes / sizeof(TTCluster);
  for (size_t c = 0; c < clusters; c += Page / sizeof(TTCluster))
    ttfield::touch(first[c].entry[0].move_);
  return true;
}

uint32_t ttClusterCountFor(uint64_t bytes) {
  if (bytes == 0) return 1u << 22;
  for (int i = 8; i < 31; ++i)
    if ((uint64_t{32} << (i + 1)) >= bytes) return 1u << i;
  return 1u << 31;
}

TranspositionTable::TranspositionTable(MemorySource source)
    : table_(fallback_),
      clusterCount_(MinClusters),
      mask_(MinClusters - 1),
      source_(source),
      pages_(source) {}

TranspositionTable::~TranspositionTable() {
  pages_.stop();
  source_.release(allocation_);
}

void TranspositionTable::resize(uint64_t bytes) {
  planPending_ = false;  // a size asked for now replaces one planned before
  uint32_t count = ttClusterCountFor(bytes);

  // A table the machine cannot hold would be killed by the kernel once the search fills it.
  // Keep at least half of the physical memory free for everything else.
  const uint64_t physical = source_.physicalBytes();
  if (physical) {
    uint32_t capped = count;
    while (capped > MinClusters && uint64_t{capped} * sizeof(TTCluster) > physical / 2)
      capped >>= 1;
    if (capped != count) {
      log("hash table of " + std::to_string(uint64_t{count} * sizeof(TTCluster) >> 20) +
          " MiB exceeds the machine's memory, using " +
          std::to_string(uint64_t{capped} * sizeof(TTCluster) >> 20) + " MiB");
      count = capped;
    }
  }

  if (count == clusterCount_) return;

  // Ask for the size wanted, then for ever smaller tables; the table in use stays until a new
  // one is in hand.
  for (uint32_t tryCount = count; tryCount >= MinClusters; tryCount >>= 1) {
    LargeMemory block = source_.allocate(size_t{tryCount} * sizeof(TTCluster));
    if (!block.base) continue;
    if (tryCount != count)
      log("could not allocate a hash table of " +
          std::to_string(uint64_t{count} * sizeof(TTCluster) >> 10) + " KiB, using " +
          std::to_string(uint64_t{tryCount} * sizeof(TTCluster) >> 10) + " KiB");
    install(block, tryCount);
    return;
  }
  log("could not allocate any hash table, keeping the current one of " +
      std::to_string(uint64_t{clusterCount_} * sizeof(TTCluster) >> 10) + " KiB");
}

void TranspositionTable::plan(uint64_t bytes) {
  planned_ = bytes;
  planPending_ = true;
}

void TranspositionTable::applyPlan() {
  if (planPending_) resize(planned_);
}

void TranspositionTable::install(LargeMemory block, uint32_t count) {
  pages_.stop();  // the old block may still be coming in
  source_.release(allocation_);
  allocation_ = block;
  table_ = static_cast<TTCluster*>(block.base);
  clusterCount_ = count;
  mask_.store(std::min(count, FirstPieceClusters) - 1, std::memory_order_relaxed);
  // Fresh pages from the system are already zero; bringing them in keeps them so.
  pages_.load(block.base, block.bytes, [this, count](size_t bytesIn) { pagesIn(count, bytesIn); });
}

void TranspositionTable::clear() {
  // A table of the system's own pages is emptied by trading them for fresh zero pages: giving
  // pages back and mapping new ones costs little at any size, where writing zeros over a big
  // table would hold the caller for seconds.
  if (allocation_.base) {
    LargeMemory block = source_.allocate(size_t{clusterCount_} * sizeof(TTCluster));
    if (block.base) {
      install(block, clusterCount_);
      return;
    }
  }
  // The small table of the object itself, or no fresh pages to be had: zero it where it lies.
  // The loader's atomic touches must not meet the plain writes below.
  pages_.stop();
  std::memset(static_cast<void*>(table_), 0, size_t{clusterCount_} * sizeof(TTCluster));
}

void TranspositionTable::pagesIn(uint32_t count, size_t bytesIn) {
  const uint64_t clustersIn = std::min<uint64_t>(bytesIn / sizeof(TTCluster), count);
  uint64_t usable = mask_.load(std::memory_order_relaxed) + 1;
  while (usable * 2 <= clustersIn) usable *= 2;
  mask_.store(usable - 1, std::memory_order_relaxed);
}

void TranspositionTable::log(const std::string& text) const {
  if (logger_) logger_(text);
}

}  // namespace tarvin
