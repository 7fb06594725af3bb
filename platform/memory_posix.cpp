// Memory on POSIX systems: anonymous mappings, large pages where the system gives them.
#include "platform/memory.h"

#include <sys/mman.h>
#include <cstring>
#include <unistd.h>

namespace tarvin::platform {

namespace {

constexpr size_t HugePageBytes = size_t{2} << 20;

void* mapAnonymous(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

}  // namespace

PageBlock allocatePages(size_t bytes) {
  PageBlock block;
  if (bytes == 0) return block;
  if (bytes < HugePageBytes) {
    void* p = mapAnonymous(bytes);
    if (p) block = {p, bytes, p, bytes};
    return block;
  }
  // Map one huge page more than needed and give back the unaligned head and the tail, so the
  // block starts on a 2 MiB boundary and the kernel can back it with huge pages.
  const size_t rounded = (bytes + HugePageBytes - 1) & ~(HugePageBytes - 1);
  if (rounded < bytes || rounded + HugePageBytes < rounded) return block;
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

void releasePages(PageBlock& block) {
  if (block.mapping) munmap(block.mapping, block.mappingBytes);
  block = {};
}

uint64_t physicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

void adviseLargePages(void* base, size_t bytes) {
#ifdef MADV_HUGEPAGE
  const uintptr_t start = reinterpret_cast<uintptr_t>(base);
  const uintptr_t first = (start + HugePageBytes - 1) & ~uintptr_t{HugePageBytes - 1};
  const uintptr_t end = (start + bytes) & ~uintptr_t{HugePageBytes - 1};
  if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)base;
  (void)bytes;
#endif
}

bool bringInPages(void* base, size_t bytes) {
  if (bytes == 0) return true;
  // madvise and mlock want the range to start on a page boundary; the first bytes of the range
  // share their page with what comes before, which lies in the same block.
  const uintptr_t pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = reinterpret_cast<uintptr_t>(base) & ~(pageSize - 1);
  const size_t length = bytes + (reinterpret_cast<uintptr_t>(base) - start);
  void* const first = reinterpret_cast<void*>(start);
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older headers lack the name
#endif
  if (madvise(first, length, MADV_POPULATE_WRITE) == 0) return true;
  // A kernel without it: locking a writable private range faults every page in for writing,
  // and the range is unlocked again at once.
  if (mlock(first, length) != 0) return false;
  munlock(first, length);
  return true;
}

}  // namespace tarvin::platform
