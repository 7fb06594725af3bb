// Memory in the browser build: zeroed blocks of the heap, kept until given back; no large pages.
#include "platform/memory.h"

#include <emscripten/heap.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace tarvin::platform {

namespace {

// Big blocks start on a cache line, as the table's clusters expect.
constexpr size_t BlockAlignment = 64;

// Blocks this big are taken past the end of the heap, where the module's memory has never been
// used and so is still zero: a big table costs no clearing, and its pages come in as the search
// first writes them, as fresh pages do on the other systems. (Touching every page of a 1 GiB
// table up front takes seconds.) The module's memory never shrinks, so a released block is kept
// for the next one that fits, which is then cleared.
constexpr size_t FreshBlockBytes = size_t{1} << 20;

struct Kept {
  void* base;
  size_t bytes;
};

std::mutex keptMutex;
std::vector<Kept> keptBlocks;

PageBlock heapBlock(size_t bytes, size_t rounded) {
  void* p = std::aligned_alloc(BlockAlignment, rounded);
  if (!p) return {};
  std::memset(p, 0, rounded);  // heap memory may have been used before
  return {p, bytes, p, rounded};
}

}  // namespace

// A refused growth of the module's memory (the browser's limit, or the module's maximum) gives
// an empty block, and the table then asks for a smaller one.
PageBlock allocatePages(size_t bytes) {
  if (bytes == 0) return {};
  const size_t rounded = (bytes + BlockAlignment - 1) & ~(BlockAlignment - 1);
  if (rounded < bytes) return {};
  if (rounded < FreshBlockBytes) return heapBlock(bytes, rounded);

  std::lock_guard lock(keptMutex);
  for (auto it = keptBlocks.begin(); it != keptBlocks.end(); ++it) {
    if (it->bytes < rounded) continue;
    const Kept kept = *it;
    keptBlocks.erase(it);
    std::memset(kept.base, 0, kept.bytes);
    return {kept.base, bytes, kept.base, kept.bytes};
  }
  // The heap's own allocator copes with memory taken past its end: it goes on in a new segment.
  void* end = sbrk(0);
  const size_t lead = (BlockAlignment - reinterpret_cast<uintptr_t>(end) % BlockAlignment) % BlockAlignment;
  if (rounded + lead < rounded || rounded + lead > static_cast<size_t>(INTPTR_MAX)) return {};
  void* raw = sbrk(static_cast<intptr_t>(rounded + lead));
  if (raw == reinterpret_cast<void*>(-1)) return {};
  // Another thread may have moved the end meanwhile; the block is then aligned from what it got.
  const size_t shift = (BlockAlignment - reinterpret_cast<uintptr_t>(raw) % BlockAlignment) % BlockAlignment;
  char* base = static_cast<char*>(raw) + shift;
  const size_t usable = rounded + lead - shift;
  return {base, bytes, base, usable};
}

void releasePages(PageBlock& block) {
  if (block.mapping) {
    if (block.mappingBytes < FreshBlockBytes) {
      std::free(block.mapping);
    } else {
      std::lock_guard lock(keptMutex);
      keptBlocks.push_back({block.mapping, block.mappingBytes});
    }
  }
  block = {};
}

// What the module may grow to stands for the machine's memory: the engine can hold no more.
uint64_t physicalMemoryBytes() { return emscripten_get_heap_max(); }

// The pages come in as they are first written; there is no call that brings them in sooner.
bool bringInPages(void*, size_t) { return false; }

// The module's memory has one page size.
void adviseLargePages(void*, size_t) {}

}  // namespace tarvin::platform
