#include "search/large_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tarvin {

namespace {

constexpr size_t HugePageBytes = size_t{2} << 20;

void* mapAnonymous(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

}  // namespace

LargeMemory allocateLargeMemory(size_t bytes) {
  LargeMemory block;
  if (bytes == 0) return block;
  if (bytes < HugePageBytes) {
    void* p = mapAnonymous(bytes);
    if (p) block = {p, bytes, p, bytes};
    return block;
  }
  // Map one huge page more than needed and give back the unaligned head and the tail, so the
  // block starts on a 2 MiB boundary and the kernel can back it with huge pages.
  const size_t rounded = (bytes + HugePageBytes - 1) & ~(HugePageBytes - 1);
  if (rounded + HugePageBytes < rounded) return block;
  const size_t span = rounded + HugePageBytes;
  char* raw = static_cast<char*>(mapAnonymous(span));
  if (!raw) return block;
  const uintptr_t address = reinterpret_cast<uintptr_t>(raw);
  char* aligned = raw + ((HugePageBytes - address % HugePageBytes) % HugePageBytes);
  const size_t head = static_cast<size_t>(aligned - raw);
  const size_t tail = span - head - rounded;
  if (head) munmap(raw, head);
  if (tail) munmap(aligned + rounded, tail);
#ifdef MADV_HUGEPAGE
  madvise(aligned, rounded, MADV_HUGEPAGE);  // a hint: ordinary pages when refused
#endif
  block = {aligned, bytes, aligned, rounded};
  return block;
}

void releaseLargeMemory(LargeMemory& block) {
  if (block.mapping) munmap(block.mapping, block.mappingBytes);
  block = {};
}

uint64_t physicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

}  // namespace tarvin
