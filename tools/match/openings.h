// Openings: a few stones near the centre that a game starts from, written as offsets from the
// centre point (width / 2, height / 2) so one file serves every board size.
//
// File format: one opening per line, each stone "x,y", stones separated by ", ", in play order
// (black first). Blank lines and lines starting with '#' are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/match/caro_board.h"

namespace tarvin::match {

struct Opening {
  std::vector<Point> offsets;
};

// Reads one opening line. On failure returns false and tells why.
bool parseOpening(std::string_view line, Opening& opening, std::string& error);

// Reads a whole file; errors name the line number.
bool readOpenings(const std::string& path, std::vector<Opening>& openings, std::string& error);

// The opening's stones as board points on a width x height board, checked: every stone on the
// board, no point twice, and the game not already decided by them.
bool placeOpening(const Opening& opening, int width, int height, std::vector<Point>& points,
                  std::string& error);

// The line form of an opening ("0,0, 1,-1, 2,1"); empty for no stones.
std::string formatOpening(const Opening& opening);

}  // namespace tarvin::match
