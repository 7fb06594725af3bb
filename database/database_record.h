// One database record: a position key and what is known about that position, held as the exact
// bytes that go to the file.
//
//   offset 0      2 bytes  keyLength L (little-endian)
//   offset 2      L bytes  key
//   offset 2+L    2 bytes  valueLength V   (absent when the record has no value part)
//   offset 4+L    V bytes  value: result byte, score (signed 16-bit), depth (unsigned 16-bit)
//
// The record is kept well formed: when it has a value part its size is exactly L + 4 + V.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvin {

// Result letters, told from the side of the player who made the last move of the position.
constexpr uint8_t ResultWin = 'w';
constexpr uint8_t ResultLoss = 'l';
constexpr uint8_t ResultUnknown = 255;

// The kind byte that starts every position key the engine makes under the Caro rule. Keys made
// under freestyle and standard start with their own kind bytes (positionKeyKind), so that one file
// may hold results of several rules and a result found under one never answers another.
constexpr uint8_t PositionKeyKind = 9;

// Longest key the engine ever makes: kind, width, height and 400 stones of a 20 x 20 board.
constexpr int MaxKeyLength = 803;

// Value length of every record the engine writes itself.
constexpr int EngineValueLength = 5;

struct DatabaseRecord {
  std::vector<uint8_t> bytes;

  DatabaseRecord() = default;
  explicit DatabaseRecord(std::vector<uint8_t> recordBytes) : bytes(std::move(recordBytes)) {}

  // Number of bytes of the whole record.
  uint64_t size() const { return bytes.size(); }

  // Length of the key; 0 for a record too short to hold the length field.
  int keyLength() const { return bytes.size() < 2 ? 0 : readU16(0); }
  const uint8_t* key() const { return bytes.data() + 2; }

  // A record has a value part when it is longer than its length field, key and one more byte.
  bool hasValue() const { return bytes.size() > static_cast<size_t>(keyLength()) + 3; }
  // Length of the value part; 0 when there is none.
  int valueLength() const { return hasValue() ? readU16(2 + keyOffset()) : 0; }
  const uint8_t* value() const { return bytes.data() + 4 + keyLength(); }

  // Value byte 0 when there is one, else 0.
  uint8_t result() const { return valueLength() >= 1 ? value()[0] : 0; }
  // Score of a full value part (V > 4), else 0.
  int16_t score() const {
    return valueLength() > 4 ? static_cast<int16_t>(readU16(5 + keyOffset())) : int16_t{0};
  }
  // Searched depth of a full value part (V > 4), else 0.
  int depth() const { return valueLength() > 4 ? readU16(7 + keyOffset()) : 0; }

  // Write value byte 0, bytes 1-2 or bytes 3-4. A record without a full value part first gets
  // one of exactly five bytes (the bytes it had are kept, the new ones are zero).
  void setResult(uint8_t r);
  void setScore(int16_t s);
  void setDepth(uint16_t d);

  friend bool operator==(const DatabaseRecord&, const DatabaseRecord&) = default;

 private:
  int readU16(size_t at) const { return bytes[at] | (bytes[at + 1] << 8); }
  // The key's length as a byte offset (a length field holds 0..65535).
  size_t keyOffset() const { return static_cast<size_t>(keyLength()); }
  void writeU16(size_t at, uint16_t v) {
    bytes[at] = static_cast<uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  // Offset of value byte 0 after making sure the value part holds at least five bytes.
  size_t fullValue();
};

// The order of records in memory and in the file: shorter keys first, then the length field and
// key compared as unsigned bytes. Value bytes never take part.
bool recordLess(const DatabaseRecord& a, const DatabaseRecord& b);

// Neither record is before the other: the same key.
inline bool sameKey(const DatabaseRecord& a, const DatabaseRecord& b) {
  return !recordLess(a, b) && !recordLess(b, a);
}

}  // namespace tarvin
