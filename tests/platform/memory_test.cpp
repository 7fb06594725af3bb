// Tests of the platform's memory blocks.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace tarvin::platform {
namespace {

constexpr size_t PageBytes = 4096;

// True when every byte of the block reads zero.
bool allZero(const PageBlock& block) {
  const auto* bytes = static_cast<const unsigned char*>(block.base);
  for (size_t i = 0; i < block.bytes; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

TEST(PlatformMemory, BlocksComeZeroedOnPageBoundariesInEverySize) {
  // Below and above the large-page threshold, and not a whole number of pages.
  for (const size_t bytes : {size_t{1}, PageBytes + 1, (size_t{3} << 20) + 5}) {
    SCOPED_TRACE(bytes);
    PageBlock block = allocatePages(bytes);
    ASSERT_NE(block.base, nullptr);
    EXPECT_EQ(block.bytes, bytes);
    EXPECT_GE(block.mappingBytes, bytes);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.base) % PageBytes, 0u);
    EXPECT_TRUE(allZero(block));
    std::memset(block.base, 0x5A, bytes);  // every byte is writable
    releasePages(block);
    EXPECT_EQ(block.base, nullptr);
    EXPECT_EQ(block.mapping, nullptr);
  }
}

TEST(PlatformMemory, RequestsTheSystemCannotMeetGiveAnEmptyBlock) {
  // Sizes whose rounding to whole large pages overflows, and one no machine has.
  for (const size_t bytes : {size_t{0}, std::numeric_limits<size_t>::max() - 100,
                             size_t{1} << 62}) {
    SCOPED_TRACE(bytes);
    PageBlock block = allocatePages(bytes);
    EXPECT_EQ(block.base, nullptr);
    releasePages(block);  // an empty block is given back without harm
  }
}

TEST(PlatformMemory, BringingPagesInKeepsWhatTheyHold) {
  PageBlock block = allocatePages(size_t{4} << 20);
  ASSERT_NE(block.base, nullptr);
  auto* bytes = static_cast<unsigned char*>(block.base);
  bytes[12345] = 7;
  // From the middle of a page, as a piece of a bigger block is asked for; a system without a way
  // to do it answers false and leaves the pages alone.
  bringInPages(bytes + 100, block.bytes - 200);
  EXPECT_EQ(bytes[12345], 7);
  bytes[12345] = 0;
  EXPECT_TRUE(allZero(block));
  releasePages(block);
}

TEST(PlatformMemory, KnowsTheMachinesMemory) {
  EXPECT_GT(physicalMemoryBytes(), uint64_t{1} << 20);
}

}  // namespace
}  // namespace tarvin::platform
