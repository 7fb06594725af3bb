/*
 * Reads openings from text, writes them back and puts them on a board. readOpenings skips blank
 * lines and # lines and hands the others to parseOpening, which gives offsets from the centre;
 * placeOpening turns these into board points by playing them in order, black first. formatOpening
 * writes the form that parseOpening reads. When readOpenings or placeOpening fails on an item, its
 * output vector holds the items before it.
 */
#include "tools/match/openings.h"

#include <charconv>
#include <fstream>

namespace tarvin::match {

namespace {

// The carriage return is included because getline can leave it at the end of lines that close with
// CR LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// "0,0, 1,-1" gives the numbers 0, 0, 1, -1 and so the stones 0,0 and 1,-1. opening changes only
// on success, and an empty line succeeds with no stones.
bool parseOpening(std::string_view line, Opening& opening, std::string& error) {
  // Every comma separates two numbers; the blank after the comma between stones is optional.
  std::vector<int> numbers;
  line = trim(line);
  while (!line.empty()) {
    const size_t comma = line.find(',');
    const std::string_view field = trim(line.substr(0, comma));
    int value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size()) {
      error = "not a number: '" + std::string(field) + "'";
      return false;
    }
    numbers.push_back(value);
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
    // Without this test "0,0," would end the loop and pass as one stone.
    if (trim(line).empty()) {
      error = "a comma ends the line";
      return false;
    }
  }
  if (numbers.size() % 2 != 0) {
    error = "a stone lacks its y offset";
    return false;
  }
  opening.offsets.clear();
  for (size_t i = 0; i < numbers.size(); i += 2) opening.offsets.push_back({numbers[i], numbers[i + 1]});
  return true;
}

bool readOpenings(const std::string& path, std::vector<Opening>& openings, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  openings.clear();
  std::string line;
  // Skipped lines are counted too, so the number in the message matches the file.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string_view text = trim(line);
    if (text.empty() || text.front() == '#') continue;
    Opening opening;
    std::string why;
    if (!parseOpening(text, opening, why)) {
      error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    openings.push_back(std::move(opening));
  }
  if (openings.empty()) {
    error = path + ": no openings";
    return false;
  }
  return true;
}

bool placeOpening(const Opening& opening, int width, int height, std::vector<Point>& points,
                  std::string& error) {
  CaroBoard board(width, height);
  points.clear();
  Stone colour = Stone::Black;
  for (Point offset : opening.offsets) {
    // On a 15x15 board the centre is 15 / 2 = 7 both ways, so offset 1,-1 lands on 8,6.
    const Point p{width / 2 + offset.x, height / 2 + offset.y};
    const std::string where = std::to_string(offset.x) + "," + std::to_string(offset.y);
    switch (board.play(p, colour)) {
      case Verdict::OffBoard:
        error = "stone " + where + " is off the board";
        return false;
      case Verdict::Occupied:
        error = "stone " + where + " is given twice";
        return false;
      // A finished game leaves nothing to play, so such an opening is refused.
      case Verdict::Win:
      case Verdict::Draw:
        error = "the opening already ends the game";
        return false;
      case Verdict::Continue:
        break;
    }
    points.push_back(p);
    colour = opponentOf(colour);
  }
  return true;
}

std::string formatOpening(const Opening& opening) {
  std::string text;
  for (Point p : opening.offsets) {
    if (!text.empty()) text += ", ";
    text += std::to_string(p.x) + "," + std::to_string(p.y);
  }
  return text;
}

}  // namespace tarvin::match
