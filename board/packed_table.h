// A window table packed as a decision diagram, and its unpacking.
//
// A window table has one value per 11-point window, 4^11 in all, with point 0 in the lowest
// bits. Read from point 10 down to point 0, the table is a tree of 4-way choices whose sub-tables
// repeat a great deal: far points change few shapes, so most sub-tables of the near points come
// back again and again. The packed form keeps each distinct sub-table once, level by level:
// level 0 holds the distinct values, and a node of level k (4^k windows, points 0..k-1 free)
// names its four children of level k-1, one for each content of point k. The one node of level 11
// is the whole table. The two tables pack to some 55 KB each, against 32 MiB and 8 MiB unpacked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <stdexcept>
#include <vector>

namespace tarvin {

constexpr int PackedLevels = 11;  // points per window: one level of choice each

// FNV-1a over a table's bytes: the generator writes it beside the packed form, and the unpacked
// table must give the same.
constexpr uint64_t tableDigest(const unsigned char* bytes, size_t count) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < count; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}

template <class T>
uint64_t tableDigest(std::span<const T> table) {
  return tableDigest(reinterpret_cast<const unsigned char*>(table.data()), table.size_bytes());
}

template <class T>
struct PackedTable {
  std::span<const T> values;            // level 0: the distinct values
  std::span<const uint16_t> children;   // levels 1..11 in turn, four child numbers per node
  std::array<uint32_t, PackedLevels + 1> counts;  // nodes per level (counts[0] = values)
  uint64_t digest;                      // tableDigest of the unpacked table

  static constexpr size_t size() { return size_t{1} << (2 * PackedLevels); }
};

// The packed form with its own storage, as the generator builds it.
template <class T>
struct PackedTableData {
  std::vector<T> values;
  std::vector<uint16_t> children;
  std::array<uint32_t, PackedLevels + 1> counts{};
  uint64_t digest = 0;

  PackedTable<T> view() const { return {values, children, counts, digest}; }
};

// Packs a table of 4^11 values. Throws when a level has more nodes than a child number can name.
template <class T>
PackedTableData<T> packTable(std::span<const T> table) {
  if (table.size() != PackedTable<T>::size()) throw std::invalid_argument("not a window table");
  PackedTableData<T> packed;
  packed.digest = tableDigest(table);
  std::vector<uint32_t> level(table.size());
  std::map<T, uint32_t> valueNumbers;
  for (size_t i = 0; i < table.size(); ++i) {
    auto [at, added] = valueNumbers.try_emplace(table[i], static_cast<uint32_t>(packed.values.size()));
    if (added) packed.values.push_back(table[i]);
    level[i] = at->second;
  }
  packed.counts[0] = static_cast<uint32_t>(packed.values.size());
  for (int k = 1; k <= PackedLevels; ++k) {
    if (packed.counts[static_cast<size_t>(k - 1)] > 65536) throw std::length_error("level too wide");
    std::map<std::array<uint32_t, 4>, uint32_t> nodeNumbers;
    std::vector<uint32_t> next(level.size() / 4);
    for (size_t i = 0; i < next.size(); ++i) {
      const std::array<uint32_t, 4> node{level[4 * i], level[4 * i + 1], level[4 * i + 2],
                                         level[4 * i + 3]};
      auto [at, added] = nodeNumbers.try_emplace(node, static_cast<uint32_t>(nodeNumbers.size()));
      if (added)
        for (uint32_t child : node) packed.children.push_back(static_cast<uint16_t>(child));
      next[i] = at->second;
    }
    packed.counts[static_cast<size_t>(k)] = static_cast<uint32_t>(nodeNumbers.size());
    level = std::move(next);
  }
  return packed;
}

// Writes the 4^11 values of a packed table into out. Each distinct sub-table is built once from
// its children; every later use of it copies the windows already written, so the work is about
// one pass of copying over the table.
template <class T>
void unpackTable(const PackedTable<T>& packed, T* out) {
  // Where each node's windows were first written (NotYet until then), and where each level's
  // nodes start among the child numbers.
  constexpr size_t NotYet = ~size_t{0};
  std::array<std::vector<size_t>, PackedLevels + 1> firstAt;
  std::array<size_t, PackedLevels + 1> levelStart{};
  size_t start = 0;
  for (size_t k = 1; k <= PackedLevels; ++k) {
    firstAt[k].assign(packed.counts[k], NotYet);
    levelStart[k] = start;
    start += 4 * size_t{packed.counts[k]};
  }
  auto expand = [&](auto& self, size_t k, uint32_t node, size_t at) -> void {
    if (k == 0) {
      out[at] = packed.values[node];
      return;
    }
    const size_t span = size_t{1} << (2 * k);
    size_t& first = firstAt[k][node];
    if (first != NotYet) {
      std::memcpy(out + at, out + first, span * sizeof(T));
      return;
    }
    first = at;
    const uint16_t* child = packed.children.data() + levelStart[k] + 4 * size_t{node};
    for (size_t c = 0; c < 4; ++c) self(self, k - 1, child[c], at + c * (span / 4));
  };
  expand(expand, PackedLevels, 0, 0);
}

}  // namespace tarvin
