// The window tables as the program unpacks them: byte for byte the generator's tables, on every
// system the engine is built for.
#include <gtest/gtest.h>

#include <span>

#include "board/pattern_data.h"
#include "board/pattern_table.h"

namespace tarvin {
namespace {

TEST(PackedTables, UnpackToTheGeneratorsBytes) {
  preparePatternTables();
  EXPECT_EQ(tableDigest(std::span(windowEntries, WindowCount)), packedWindowEntries.digest);
  EXPECT_EQ(tableDigest(std::span(refreshMasks, WindowCount)), packedRefreshMasks.digest);
  // A few windows of known shape, so that a digest taken over the wrong bytes cannot pass.
  EXPECT_EQ(windowEntries[0], PatternEntry{0x2800'2800'8e8e'0101});  // all empty
  EXPECT_EQ(refreshMasks[WindowMask], 0);                            // all walls
}

}  // namespace
}  // namespace tarvin
