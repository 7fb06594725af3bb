/*
 * Turns a finished game into line-based text and back, in memory and on disk. Writing formats the
 * whole record before sending it to the file; reading loads the whole file into a string and
 * parses that. The two file functions therefore add only the opening, the flush and error texts
 * that carry the path.
 */
#include "tools/match/game_record.h"

#include <fstream>
#include <sstream>

namespace tarvin::match {

namespace {

bool readPoints(std::istream& in, int count, std::vector<Point>& points) {
  points.clear();
  std::string line;
  for (int i = 0; i < count; ++i) {
    Point p;
    char comma = 0;
    if (!std::getline(in, line)) return false;
    std::istringstream fields(line);
    // Extraction skips blanks and ignores what follows the second number, so "7,7" with a trailing
    // carriage return still reads as 7,7 although this loop does not strip it.
    if (!(fields >> p.x >> comma >> p.y) || comma != ',') return false;
    points.push_back(p);
  }
  return true;
}

}  // namespace

std::string formatGameRecord(const GameRecord& record, const std::string& comment) {
  std::ostringstream out;
  if (!comment.empty()) out << "# " << comment << '\n';
  out << "size " << record.width << ',' << record.height << '\n';
  out << "black " << record.black << '\n';
  out << "white " << record.white << '\n';
  out << "opening " << record.opening.size() << '\n';
  for (Point p : record.opening) out << p.x << ',' << p.y << '\n';
  out << "moves " << record.moves.size() << '\n';
  for (Point p : record.moves) out << p.x << ',' << p.y << '\n';
  out << "result " << record.result << '\n';
  out << "detail " << record.detail << '\n';
  return out.str();
}

// Keys may come in any order, a repeated key overwrites the earlier value, and a missing one
// leaves the field at its default. On failure the record holds what was read up to then.
bool parseGameRecord(const std::string& text, GameRecord& record, std::string& error) {
  std::istringstream in(text);
  record = GameRecord{};
  std::string line;
  while (std::getline(in, line)) {
    // Records written on Windows keep working.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    std::istringstream fields(value);
    bool good = true;
    if (key == "size") {
      char comma = 0;
      good = static_cast<bool>(fields >> record.width >> comma >> record.height) && comma == ',';
    } else if (key == "black") {
      record.black = value;
    } else if (key == "white") {
      record.white = value;
    } else if (key == "opening" || key == "moves") {
      int count = -1;
      // The points stand on the lines after the count, so readPoints takes them from the same
      // stream: after "opening 3" it consumes three lines and the loop goes on behind them.
      good = (fields >> count) && count >= 0 &&
             readPoints(in, count, key == "opening" ? record.opening : record.moves);
    } else if (key == "result") {
      record.result = value;
    } else if (key == "detail") {
      record.detail = value;
    } else {
      good = false;
    }
    if (!good) {
      error = "bad line '" + line + "'";
      return false;
    }
  }
  return true;
}

bool writeGameRecord(const std::string& path, const GameRecord& record, const std::string& comment,
                     std::string& error) {
  std::ofstream out(path);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  out << formatGameRecord(record, comment);
  // Output is buffered, so a failed write may show only once the text is flushed.
  if (!out.flush()) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool readGameRecord(const std::string& path, GameRecord& record, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!parseGameRecord(text.str(), record, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace tarvin::match
