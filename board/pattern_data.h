// The window tables of every rule as the program carries them: packed by pattern_gen at build
// time into a generated source of the board library, one pair per rule, indexed by ruleIndex.
#pragma once

#include <cstdint>

#include "board/packed_table.h"
#include "board/pattern_table.h"
#include "board/rule.h"

namespace tarvin {

extern const PackedTable<PatternEntry> packedWindowEntries[RuleCount];
extern const PackedTable<uint16_t> packedRefreshMasks[RuleCount];

}  // namespace tarvin
