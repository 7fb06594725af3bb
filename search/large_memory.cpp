// Big zero-filled blocks for the table and the statistics, and giving them back.
#include "search/large_memory.h"

#include "platform/memory.h"

namespace tarvin {

namespace {

platform::PageBlock pagesOf(const LargeMemory& block) {
  return {block.base, block.bytes, block.mapping, block.mappingBytes};
}

}  // namespace

LargeMemory allocateLargeMemory(size_t bytes) {
  const platform::PageBlock pages = platform::allocatePages(bytes);
  return {pages.base, pages.bytes, pages.mapping, pages.mappingBytes};
}

void releaseLargeMemory(LargeMemory& block) {
  platform::PageBlock pages = pagesOf(block);
  platform::releasePages(pages);
  block = {};
}

uint64_t physicalMemoryBytes() { return platform::physicalMemoryBytes(); }

bool bringInPages(void* base, size_t bytes) { return platform::bringInPages(base, bytes); }

}  // namespace tarvin
