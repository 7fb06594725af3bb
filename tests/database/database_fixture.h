// Small helpers shared by the database tests: a scratch folder, whole-file reads and writes,
// and records spelled out byte by byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "board/move.h"
#include "database/database_query.h"
#include "database/database_record.h"
#include "database/position_key.h"
#include "support/scratch_folder.h"

namespace tarvin {

// Readable failure messages: a record as its bytes.
inline void PrintTo(const DatabaseRecord& record, std::ostream* out) {
  *out << "record{";
  for (size_t i = 0; i < record.bytes.size(); ++i) *out << (i ? " " : "") << int{record.bytes[i]};
  *out << "}";
}

inline void PrintTo(const DatabaseAnswer& a, std::ostream* out) {
  *out << "answer{" << int{a.result} << ", " << a.score << ", " << a.depth << "}";
}

}  // namespace tarvin

namespace tarvin::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void appendU16(Bytes& out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// A record with the given key and, unless value is empty-optional, a value part.
inline DatabaseRecord rawRecord(const Bytes& key, std::optional<Bytes> value) {
  Bytes bytes;
  appendU16(bytes, static_cast<unsigned>(key.size()));
  bytes.insert(bytes.end(), key.begin(), key.end());
  if (value) {
    appendU16(bytes, static_cast<unsigned>(value->size()));
    bytes.insert(bytes.end(), value->begin(), value->end());
  }
  return DatabaseRecord(bytes);
}

// The engine's five value bytes.
inline Bytes engineValue(uint8_t result, int16_t score, uint16_t depth) {
  Bytes v{result};
  appendU16(v, static_cast<uint16_t>(score));
  appendU16(v, depth);
  return v;
}

// A database file: the count word, then the records' bytes.
inline Bytes fileOf(uint32_t count, const std::vector<DatabaseRecord>& records) {
  Bytes out{static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
            static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
  for (const DatabaseRecord& r : records) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  return out;
}

// Record number i of a made-up series: a two-byte key holding i high byte first, so the records
// of rising numbers are in order, and the engine's value bytes.
inline DatabaseRecord numberedRecord(unsigned i) {
  return rawRecord(Bytes{static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i & 0xFF)},
                   engineValue(255, static_cast<int16_t>(i), 1));
}

// Moves alternating between the two colours, first player first, from (x, y) pairs.
inline std::vector<Move> movesOf(std::initializer_list<std::pair<int, int>> points) {
  std::vector<Move> moves;
  for (auto [x, y] : points)
    moves.push_back(Move::at(x, y, moves.size() % 2 == 0 ? Content::Colour1 : Content::Colour2));
  return moves;
}

// The key of a position with a result written the way the engine writes it.
inline DatabaseRecord positionRecord(const std::vector<Move>& moves, uint8_t result, int16_t score,
                                     uint16_t depth, int width = 15, int height = 15) {
  DatabaseRecord r = makePositionKey(moves, width, height);
  r.setScore(score);
  r.setDepth(depth);
  r.setResult(result);
  return r;
}

}  // namespace tarvin::testing
