// The window tables as the program unpacks them: byte for byte the generator's tables, for every
// rule, on every system the engine is built for.
#include <gtest/gtest.h>

#include <span>

#include "board/pattern_data.h"
#include "board/pattern_table.h"

namespace tarvin {
namespace {

TEST(PackedTables, UnpackToTheGeneratorsBytes) {
  preparePatternTables();
  EXPECT_EQ(patternRule(), Rule::Caro);  // the rule in force until another is chosen
  // Caro last, so that the tests after this one find the default rule's tables.
  for (Rule rule : {Rule::Freestyle, Rule::Standard, Rule::Caro}) {
    SCOPED_TRACE(namesOf(rule).word);
    usePatternRule(rule);
    EXPECT_EQ(patternRule(), rule);
    EXPECT_EQ(tableDigest(std::span(windowEntries, WindowCount)),
              packedWindowEntries[ruleIndex(rule)].digest);
    EXPECT_EQ(tableDigest(std::span(refreshMasks, WindowCount)),
              packedRefreshMasks[ruleIndex(rule)].digest);
    // A few windows of known shape, so that a digest taken over the wrong bytes cannot pass.
    EXPECT_EQ(windowEntries[0], PatternEntry{0x2800'2800'8e8e'0101});  // all empty
    EXPECT_EQ(refreshMasks[WindowMask], 0);                            // all walls
  }
  // The three rules' tables are three different tables.
  EXPECT_NE(packedWindowEntries[0].digest, packedWindowEntries[1].digest);
  EXPECT_NE(packedWindowEntries[1].digest, packedWindowEntries[2].digest);
}

}  // namespace
}  // namespace tarvin
