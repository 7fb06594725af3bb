// One database record's key and value fields, and their order.
#include "database/database_record.h"

#include <cstring>

namespace tarvin {

size_t DatabaseRecord::fullValue() {
  const size_t keyEnd = 2 + static_cast<size_t>(keyLength());
  if (valueLength() <= 4) {
    bytes.resize(keyEnd + 2 + EngineValueLength, 0);
    writeU16(keyEnd, EngineValueLength);
  }
  return keyEnd + 2;
}

void DatabaseRecord::setResult(uint8_t r) { bytes[fullValue()] = r; }

void DatabaseRecord::setScore(int16_t s) { writeU16(fullValue() + 1, static_cast<uint16_t>(s)); }

void DatabaseRecord::setDepth(uint16_t d) { writeU16(fullValue() + 3, d); }

bool recordLess(const DatabaseRecord& a, const DatabaseRecord& b) {
  const int la = a.keyLength();
  const int lb = b.keyLength();
  if (la != lb) return la < lb;
  // Equal lengths: the length fields match, so only the key bytes decide.
  return la > 0 && std::memcmp(a.key(), b.key(), static_cast<size_t>(la)) < 0;
}

}  // namespace tarvin
