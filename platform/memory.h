// Big zero-filled blocks of pages straight from the operating system, and the machine's memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvin::platform {

// Pages as the system handed them out; base is null when nothing is held.
struct PageBlock {
  void* base = nullptr;     // first usable byte, on a page boundary
  size_t bytes = 0;         // usable size asked for
  void* mapping = nullptr;  // what must be given back (may start before base)
  size_t mappingBytes = 0;
};

// A zero-filled block of at least `bytes`, or an empty block when the system refuses (and for
// 0 bytes). Blocks of 2 MiB or more are offered large pages: on Linux they start on a 2 MiB
// boundary and the kernel may back them with transparent huge pages; on Windows they come in
// large pages when the process may lock memory, and in ordinary pages otherwise.
PageBlock allocatePages(size_t bytes);

// Gives the block back; it is empty afterwards.
void releasePages(PageBlock& block);

// Physical memory of the machine in bytes (0 when unknown).
uint64_t physicalMemoryBytes();

// Makes the pages of [base, base + bytes), which lies inside one block, resident and writable
// without changing what they hold; the system does the work, so another thread may write the
// same pages meanwhile. Returns false when the system offers no way to do it, and the pages then
// come in as they are first written.
bool bringInPages(void* base, size_t bytes);

// Asks the system to back the whole large pages inside [base, base + bytes) of the program's own
// data with large pages, so that filling a big table takes a few page faults instead of
// thousands. A hint: where the system offers no such thing, nothing changes.
void adviseLargePages(void* base, size_t bytes);

}  // namespace tarvin::platform
