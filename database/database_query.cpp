// Looking positions up in the database and merging search results into it.
#include "database/database_query.h"

#include <cstdlib>

#include "database/position_key.h"

namespace tarvin {

namespace {

// Finds records by binary search and merges new results into the sorted list. query and
// mergeRecord both start from lowerBound, which needs the records in recordLess order, and one
// more comparison then tells a match from a gap. On a match, mergeRecord lets the decided state,
// score and depth choose which record stays.
bool isDecided(const DatabaseRecord& r) {
  const uint8_t letter = r.result();
  return r.valueLength() >= 1 && (letter == ResultWin || letter == ResultLoss);
}

// Whether the incoming record replaces the stored one with the same key.
bool incomingIsBetter(const DatabaseRecord& stored, const DatabaseRecord& incoming) {
  const bool storedDecided = isDecided(stored);
  const bool incomingDecided = isDecided(incoming);
  // Between two decided records the size of the score counts, not its sign: a stored -120 gives
  // way to 150, and a tie keeps the stored one.
  if (storedDecided && incomingDecided) {
    if (incoming.valueLength() <= 4) return false;
    // score() is 0 for a stored record without a full value part.
    return std::abs(stored.score()) < std::abs(incoming.score());
  }
  if (storedDecided != incomingDecided) return incomingDecided;
  return stored.depth() < incoming.depth();
}

}  // namespace

size_t lowerBound(const Database& database, const DatabaseRecord& key) {
  size_t low = 0;
  size_t high = database.records.size();
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (recordLess(database.records[mid], key))
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

DatabaseAnswer query(const Database& database, const DatabaseRecord& key) {
  const size_t at = lowerBound(database, key);
  // The record found is not before key, so if key is not before it either, the keys are equal.
  if (at == database.records.size() || recordLess(key, database.records[at])) return {};
  const DatabaseRecord& found = database.records[at];
  return {found.result(), found.score(), static_cast<uint16_t>(found.depth())};
}

void mergeRecord(Database& database, const DatabaseRecord& record) {
  DatabaseRecord incoming = record;
  canonicalize(incoming);
  const size_t at = lowerBound(database, incoming);
  auto& records = database.records;
  if (at == records.size() || recordLess(incoming, records[at])) {
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), std::move(incoming));
    ++database.count;
  } else if (incomingIsBetter(records[at], incoming)) {
    // The keys are equal here, so replacing in place keeps both the order and count right.
    records[at] = std::move(incoming);
  }
  database.dirty = true;
}

}  // namespace tarvin
