// Reading points and number lists from protocol text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tarvin {

struct GameController;

// A point given by the peer, x the column and y the row.
struct Coordinates {
  int x;
  int y;
};

// The numbers of a text cut at any of the separator characters. Runs of separators make no empty
// pieces; each piece is read as a leading integer, and the first piece without one ends the list.
std::vector<int64_t> splitNumbers(std::string_view text, std::string_view separators);

// The point of an "x,y" text when it holds exactly two numbers inside the board size; otherwise
// replies "ERROR bad coordinates" and gives nothing.
std::optional<Coordinates> readCoordinates(const GameController& controller, std::string_view text);

}  // namespace tarvin
