// Reading points and number lists from protocol text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/move.h"

namespace tarvin {

struct Board;
class GameController;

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

// A move as search output writes it, at most four characters; empty for no point (x or y 31).
// For a GUI (gui true): the row as a letter from "a", then the column counted from the right edge starting
// at 1 (h8). Otherwise: the content as "X", "O", "." (blocked) or " ", the column as a letter from
// "a" and the row counted from 0 (Xh7).
std::string moveText(const Board& board, Move move, bool gui);

// Moves of a stored opening, written as a letter and one or two digits each with nothing between
// them ("h1h15i1"), in the GUI's notation of moveText. The moves alternate in colour, the engine's
// first. Reading ends at the first character that does not begin a move and at the first move
// that lies off the board.
std::vector<Move> readOpeningMoves(const Board& board, std::string_view text);

}  // namespace tarvin
