#include "app/point_text.h"

#include "app/game_controller.h"
#include "app/output.h"
#include "app/text.h"

namespace tarvin {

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
    position = end;
  }
  return numbers;
}

std::optional<Coordinates> readCoordinates(const GameController& controller, std::string_view text) {
  std::vector<int64_t> numbers = splitNumbers(text, ",");
  if (numbers.size() == 2 && numbers[0] >= 0 && numbers[0] < controller.boardWidth &&
      numbers[1] >= 0 && numbers[1] < controller.boardHeight) {
    return Coordinates{static_cast<int>(numbers[0]), static_cast<int>(numbers[1])};
  }
  reply("ERROR bad coordinates");
  return std::nullopt;
}

}  // namespace tarvin
