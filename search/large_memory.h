// Big zero-filled memory blocks straight from the operating system, for the transposition table
// and the move-ordering statistics, and the way their pages are brought in.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvin {

// A block as the operating system handed it out; base is null when nothing is held.
struct LargeMemory {
  void* base = nullptr;
  size_t bytes = 0;       // usable size asked for
  void* mapping = nullptr;  // what must be given back (may start before base for alignment)
  size_t mappingBytes = 0;
};

// Where the big blocks come from. The system source is the normal one; tests put in sources
// that refuse large requests to exercise the fallbacks, or that record page requests.
struct MemorySource {
  // Returns a zero-filled block of at least `bytes`, or a block with a null base on failure.
  LargeMemory (*allocate)(size_t bytes);
  void (*release)(LargeMemory& block);
  // Physical memory of the machine in bytes (0 when unknown).
  uint64_t (*physicalBytes)();
  // Makes the pages of [base, base + bytes), which lies inside one block, resident and writable
  // without changing what they hold, safely while a search writes the same pages. Returns false
  // when there is no way to do it.
  bool (*bringIn)(void* base, size_t bytes);
};

// The system's pages (platform/memory.h): blocks of 2 MiB or more are offered large pages; the
// pages are fresh from the system, hence already zero, and are not touched here.
LargeMemory allocateLargeMemory(size_t bytes);
void releaseLargeMemory(LargeMemory& block);
uint64_t physicalMemoryBytes();
// The system brings the range in (platform/memory.h), so plain writes to the same pages
// meanwhile are safe; on Linux it holds the process's memory-map lock while it works, though.
bool bringInPages(void* base, size_t bytes);

constexpr MemorySource SystemMemory{allocateLargeMemory, releaseLargeMemory, physicalMemoryBytes,
                                    bringInPages};

}  // namespace tarvin
