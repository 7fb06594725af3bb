// The two window tables as the program carries them: packed by pattern_gen at build time into a
// generated source of the board library.
#pragma once

#include <cstdint>

#include "board/packed_table.h"
#include "board/pattern_table.h"

namespace tarvin {

extern const PackedTable<PatternEntry> packedWindowEntries;
extern const PackedTable<uint16_t> packedRefreshMasks;

}  // namespace tarvin
