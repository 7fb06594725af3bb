/*
 * Converts between drawn positions and boards. Parsing reduces the text to bare rows, has them
 * read into a PositionText and builds the board from that, while rendering walks the cells and
 * needs none of those steps.
 */
#include "diagram.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string_view>
#include <vector>

#include "board/position_text.h"

namespace tarvin {

std::unique_ptr<Board> parseDiagram(const std::string& text, bool colour1ToMove) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t comment = line.find("//");
    // Cut before blanks are dropped, so a line holding only a comment leaves an empty row and uses
    // up no y.
    if (comment != std::string::npos) line.erase(comment);
    std::string row;
    for (char c : line)
      if (c != ' ' && c != '\t' && c != '\r') row += c;
    if (!row.empty()) rows.push_back(row);
  }

  // The views point into the strings in rows, so rows must not change from here on.
  const std::vector<std::string_view> views(rows.begin(), rows.end());
  PositionText position;
  std::string error;
  if (!readPositionRows(views, true, position, error)) {
    // ADD_FAILURE does not stop the test, so a usable board must still be returned.
    ADD_FAILURE() << "bad diagram: " << error << "\n" << text;
    return std::make_unique<Board>(MinBoardSide, MinBoardSide);
  }
  auto board = boardFromPosition(position, StoneOrder::Alternating);
  board->setToMove(colour1ToMove ? Colour::One : Colour::Two);
  return board;
}

std::string renderDiagram(const Board& board) {
  std::string out;
  for (int y = 0; y < static_cast<int>(board.height()); ++y) {
    for (int x = 0; x < static_cast<int>(board.width()); ++x) {
      if (x > 0) out += ' ';
      switch (board.cell(pointIndex(x, y))) {
        case Content::Colour1: out += 'X'; break;
        case Content::Colour2: out += 'O'; break;
        case Content::Block: out += '#'; break;
        default: out += '.'; break;
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace tarvin
