// Reading points and number lists from protocol text, and writing moves as text.
#include "app/point_text.h"

#include "app/game_controller.h"
#include "app/output.h"
#include "app/text.h"
#include "board/board.h"

namespace tarvin {

// Cuts and reads in one pass. With "," as separator, "3,,4,x,5" gives 3 and 4: the empty piece is
// skipped, and "x" ends the list, so 5 is dropped.
std::vector<int64_t> splitNumbers(std::string_view text, std::string_view separators) {
  std::vector<int64_t> numbers;
  size_t position = 0;
  while (position < text.size()) {
    size_t begin = text.find_first_not_of(separators, position);
    if (begin == std::string_view::npos) break;
    size_t end = text.find_first_of(separators, begin);
    if (end == std::string_view::npos) end = text.size();
    std::optional<int64_t> number = readLeadingInteger(text.substr(begin, end - begin));
    if (!number) break;
    numbers.push_back(*number);
    // `end` lies past `begin`, so each round moves forward; the separator left at `position` is
    // skipped by the next search.
    position = end;
  }
  return numbers;
}

std::optional<Coordinates> readCoordinates(const GameController& controller, std::string_view text) {
  std::vector<int64_t> numbers = splitNumbers(text, ",");
  // The count is tested before any indexing, and the ranges are tested on the 64-bit values, so a
  // huge number cannot wrap into a valid `int` in the casts below.
  if (numbers.size() == 2 && numbers[0] >= 0 && numbers[0] < controller.boardWidth() &&
      numbers[1] >= 0 && numbers[1] < controller.boardHeight()) {
    return Coordinates{static_cast<int>(numbers[0]), static_cast<int>(numbers[1])};
  }
  reply("ERROR bad coordinates");
  return std::nullopt;
}

std::string moveText(const Board& board, Move move, bool gui) {
  const int x = move.x();
  const int y = move.y();
  // An absent point must leave before the letter arithmetic, which would otherwise turn it into a
  // plausible-looking move.
  if (x == NoCoordinate || y == NoCoordinate) return {};
  std::string text;
  // The two forms swap the axes. On a board 15 wide, x = 3 and y = 7 give "h12" here (row letter,
  // 15 - 3), but "Xd7" below for a Colour1 stone.
  if (gui) {
    text += static_cast<char>('a' + y);
    text += std::to_string(static_cast<int>(board.width()) - x);
    return text;
  }
  switch (move.content()) {
    case Content::Block: text += '.'; break;
    case Content::Colour2: text += 'O'; break;
    case Content::Colour1: text += 'X'; break;
    default: text += ' '; break;
  }
  text += static_cast<char>('a' + x);
  text += std::to_string(y);
  return text;
}

std::vector<Move> readOpeningMoves(const Board& board, std::string_view text) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::vector<Move> moves;
  size_t position = 0;
  while (position + 1 < text.size()) {
    const char letter = upperCase(text[position]);
    if (letter < 'A' || letter > 'Z' || !isDigit(text[position + 1])) break;
    const int row = letter - 'A';
    int column = text[position + 1] - '0';
    position += 2;
    // A second digit always belongs to the same move, and a third is never taken: "h123" yields
    // h12, then reading stops at "3", which is no letter.
    if (position < text.size() && isDigit(text[position])) {
      column = column * 10 + (text[position] - '0');
      ++position;
    }
    // The number counts columns from the right edge, starting at 1.
    if (row >= static_cast<int>(board.height()) || column < 1 ||
        column > static_cast<int>(board.width()))
      break;
    const Colour colour = moves.size() % 2 == 0 ? Colour::One : Colour::Two;
    // Undoes the GUI form of moveText: at width 15, column 1 becomes x = 14 and column 15 becomes
    // x = 0. The range check above keeps x on the board.
    moves.push_back(Move::at(static_cast<int>(board.width()) - column, row, contentOf(colour)));
  }
  return moves;
}

}  // namespace tarvin
