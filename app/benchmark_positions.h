// The positions the benchmark searches: texts of two characters per point, row after row.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tarvin {

constexpr size_t BenchmarkPositionCount = 39;

// Each text describes a square board of side n in 2 n^2 characters: the point (x, y) is the
// character at 2 (y n + x) + 1, after a space. "X" is a stone of the engine, which is to move,
// "O" one of the opponent, "#" a blocked point; any other character leaves the point empty.
extern const std::array<std::string_view, BenchmarkPositionCount> benchmarkPositions;

}  // namespace tarvin
