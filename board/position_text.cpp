// Reading and drawing positions as text, one character per point.
#include "board/position_text.h"

namespace tarvin {

// Turns rows of characters into lists of blocked points and stones, and plays such lists onto a
// new board. readPositionRows checks the shape before it reads a character and sets width and
// height only on success, so after a failure both are 0, though the lists may be partly filled.
// boardFromPosition takes its size and playing order from that result.
bool readPositionRows(std::span<const std::string_view> rows, bool strict, PositionText& position,
                      std::string& error) {
  position = PositionText{};
  if (rows.empty()) {
    error = "no rows";
    return false;
  }
  const size_t width = rows[0].size();
  const size_t height = rows.size();
  if (width < MinBoardSide || width > MaxBoardSide || height < MinBoardSide ||
      height > MaxBoardSide) {
    error = "size out of range";
    return false;
  }
  // Equal widths keep rows[y][x] in bounds below, where x runs up to the width of row 0.
  for (std::string_view row : rows) {
    if (row.size() != width) {
      error = "rows of different widths";
      return false;
    }
  }
  for (size_t x = 0; x < width; ++x) {
    for (size_t y = 0; y < height; ++y) {
      const char c = rows[y][x];
      const Content content = pointContent(c);
      // pointContent also gives Empty for an unknown character, so only the comparison with '.'
      // tells the two apart.
      if (strict && content == Content::Empty && c != '.') {
        error = std::string("unknown point character '") + c + "'";
        return false;
      }
      if (content == Content::Empty) continue;
      const Move m = Move::at(static_cast<int>(x), static_cast<int>(y), content);
      (content == Content::Block ? position.blocks : position.stones).push_back(m);
    }
  }
  position.width = static_cast<int>(width);
  position.height = static_cast<int>(height);
  return true;
}

std::unique_ptr<Board> boardFromPosition(const PositionText& position, StoneOrder order) {
  auto board = std::make_unique<Board>(position.width, position.height);
  for (Move m : position.blocks) board->makeMove(m);
  if (order == StoneOrder::Scan) {
    for (Move m : position.stones) board->makeMove(m);
  } else {
    std::vector<Move> xs, os;
    for (Move m : position.stones) (m.content() == Content::Colour1 ? xs : os).push_back(m);
    // The shorter list just runs out: three X and one O are played X, O, X, X.
    for (size_t k = 0; k < xs.size() || k < os.size(); ++k) {
      if (k < xs.size()) board->makeMove(xs[k]);
      if (k < os.size()) board->makeMove(os[k]);
    }
  }
  board->setToMove(Colour::One);
  return board;
}

std::string pointText(Move m) { return std::to_string(m.x()) + "," + std::to_string(m.y()); }

}  // namespace tarvin
