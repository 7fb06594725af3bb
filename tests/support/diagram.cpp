#include "diagram.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace tarvin {

std::unique_ptr<Board> parseDiagram(const std::string& text, bool colour1ToMove) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t comment = line.find("//");
    if (comment != std::string::npos) line.erase(comment);
    std::string row;
    for (char c : line)
      if (c != ' ' && c != '\t' && c != '\r') row += c;
    if (!row.empty()) rows.push_back(row);
  }

  auto fail = [&](const std::string& why) {
    ADD_FAILURE() << "bad diagram: " << why << "\n" << text;
    return std::make_unique<Board>(MinBoardSide, MinBoardSide);
  };
  if (rows.empty()) return fail("no rows");
  const size_t width = rows[0].size();
  const size_t height = rows.size();
  if (width < MinBoardSide || width > MaxBoardSide || height < MinBoardSide ||
      height > MaxBoardSide)
    return fail("size out of range");
  std::vector<Move> blocks, xs, os;
  for (size_t x = 0; x < width; ++x) {
    for (size_t y = 0; y < height; ++y) {
      if (rows[y].size() != width) return fail("rows of different widths");
      const int ix = static_cast<int>(x), iy = static_cast<int>(y);
      switch (rows[y][x]) {
        case '.': break;
        case '#': blocks.push_back(toMove(ix, iy, ContentBlock)); break;
        case 'X': xs.push_back(toMove(ix, iy, ContentColour1)); break;
        case 'O': os.push_back(toMove(ix, iy, ContentColour2)); break;
        default: return fail(std::string("unknown point character '") + rows[y][x] + "'");
      }
    }
  }

  auto board = std::make_unique<Board>(static_cast<int>(width), static_cast<int>(height));
  for (Move m : blocks) board->makeMove(m);
  for (size_t k = 0; k < xs.size() || k < os.size(); ++k) {
    if (k < xs.size()) board->makeMove(xs[k]);
    if (k < os.size()) board->makeMove(os[k]);
  }
  board->sideToMove = colour1ToMove ? 1 : 0;
  return board;
}

std::string renderDiagram(const Board& board) {
  std::string out;
  for (int y = 0; y < static_cast<int>(board.height); ++y) {
    for (int x = 0; x < static_cast<int>(board.width); ++x) {
      if (x > 0) out += ' ';
      switch (board.cells[pointIndex(x, y)]) {
        case ContentColour1: out += 'X'; break;
        case ContentColour2: out += 'O'; break;
        case ContentBlock: out += '#'; break;
        default: out += '.'; break;
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace tarvin
