// Random positions for the database benchmarks: distinct points of a square board, as a move list
// with colours alternating from the first player.
#pragma once

#include <random>
#include <vector>

#include "board/move.h"

namespace tarvin {

inline std::vector<Move> randomStones(std::mt19937& random, int side, int stones) {
  std::vector<bool> used(static_cast<size_t>(side * side));
  std::vector<Move> moves;
  while (static_cast<int>(moves.size()) < stones) {
    const int x = static_cast<int>(random() % static_cast<unsigned>(side));
    const int y = static_cast<int>(random() % static_cast<unsigned>(side));
    if (used[static_cast<size_t>(x * side + y)]) continue;
    used[static_cast<size_t>(x * side + y)] = true;
    moves.push_back(Move::at(x, y, moves.size() % 2 ? Content::Colour2 : Content::Colour1));
  }
  return moves;
}

}  // namespace tarvin
