// Looking positions up in the database and merging new results into it.
#pragma once

#include <cstdint>

#include "database/database.h"
#include "database/database_record.h"

namespace tarvin {

// What the database knows about one position; all zero when nothing is known.
struct DatabaseAnswer {
  uint8_t result = 0;
  int16_t score = 0;
  uint16_t depth = 0;
  friend bool operator==(const DatabaseAnswer&, const DatabaseAnswer&) = default;
};

// Index of the first record that is not before key (binary search; well defined on any list).
size_t lowerBound(const Database& database, const DatabaseRecord& key);

// The answer stored for a canonical key (as made by makePositionKey).
DatabaseAnswer query(const Database& database, const DatabaseRecord& key);

// Puts the canonical form of record into the database: inserted in order when its key is new,
// otherwise kept instead of the stored record when it is worth more (a decided result beats an
// undecided one, a larger decided score a smaller one, a deeper search a shallower one).
void mergeRecord(Database& database, const DatabaseRecord& record);

}  // namespace tarvin
