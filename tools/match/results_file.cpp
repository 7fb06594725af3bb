/*
 * Turns a match's header and game outcomes into lines of text and reads such a file back into the
 * same structs. The writers only build strings, while the reader loads the whole file and handles
 * it line by line, choosing a parser by the first word. Game and engine numbers are held from 0 in
 * memory and written from 1, so the writer adds one where the reader subtracts one, and the two
 * sides must change together.
 */
#include "tools/match/results_file.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace tarvin::match {

namespace {

// Without a precision, to_chars gives the shortest text that reads back as the same double, so
// 0.05 stays "0.05" and the SPRT settings survive a round trip.
std::string number(double value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : "nan";
}

std::string scoreOf(int winner) { return winner < 0 ? "1/2-1/2" : winner == 0 ? "1-0" : "0-1"; }

// Matches against the names reasonName gives, the same ones resultLineText writes. A new EndReason
// has to join this list too, or its game lines will be rejected on reading.
bool reasonOf(const std::string& text, EndReason& reason) {
  for (EndReason r : {EndReason::Five, EndReason::FullBoard, EndReason::Timeout, EndReason::Illegal, EndReason::Crash,
                      EndReason::StartFailed}) {
    if (reasonName(r) == text) {
      reason = r;
      return true;
    }
  }
  return false;
}

// Reads "game 3 opening 12 black 1 result 1-0 five".
bool readGameLine(const std::string& line, GameOutcome& o) {
  std::istringstream in(line);
  std::string game, opening, black, result, score;
  int number = 0, engine = 0;
  // The fixed words are checked along with the numbers, so a line with its fields out of order
  // fails. Opening 0 is valid (the empty board), while games start at 1.
  if (!(in >> game >> number >> opening >> o.opening >> black >> engine >> result >> score) || game != "game" ||
      opening != "opening" || black != "black" || result != "result" || number < 1 || o.opening < 0 ||
      (engine != 1 && engine != 2)) {
    return false;
  }
  o.game = number - 1;
  o.blackEngine = engine - 1;
  if (score == "1-0") {
    o.winner = 0;
  } else if (score == "0-1") {
    o.winner = 1;
  } else if (score == "1/2-1/2") {
    o.winner = -1;
  } else {
    return false;
  }
  std::string reason;
  // Takes the rest of the line rather than one word, so trailing text after the reason makes the
  // match fail.
  std::getline(in >> std::ws, reason);
  return reasonOf(reason, o.reason);
}

}  // namespace

std::string resultsHeaderText(const ResultsHeader& h) {
  std::string text = "# tarvin-match results\n";
  text += "name1 " + h.names[0] + "\nname2 " + h.names[1] + "\n";
  text += "size " + std::to_string(h.width) + "," + std::to_string(h.height) + "\n";
  text += "time " + std::to_string(h.time.turnMs) + " " + std::to_string(h.time.matchMs) + " " +
          std::to_string(h.time.incrementMs) + "\n";
  text += "seed " + std::to_string(h.seed) + "\n";
  text += "games " + std::to_string(h.games) + "\n";
  text += "shard " + std::to_string(h.shard.index) + "/" + std::to_string(h.shard.count) + "\n";
  if (h.sprt) {
    text += "sprt elo0=" + number(h.sprt->elo0) + " elo1=" + number(h.sprt->elo1) + " alpha=" + number(h.sprt->alpha) +
            " beta=" + number(h.sprt->beta) + "\n";
  }
  return text;
}

// Game 2 with blackEngine 1 and winner 0 becomes "game 3 ... black 2 result 1-0": the score
// follows the colour, not the engine.
std::string resultLineText(const GameOutcome& o) {
  return "game " + std::to_string(o.game + 1) + " opening " + std::to_string(o.opening) + " black " +
         std::to_string(o.blackEngine + 1) + " result " + scoreOf(o.winner) + " " + std::string(reasonName(o.reason)) +
         "\n";
}

bool readResults(const std::string& path, ResultsHeader& header, std::vector<GameOutcome>& outcomes,
                 std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  header = ResultsHeader{};
  outcomes.clear();
  // Only these five are required; time, seed and sprt may be absent and then keep their defaults.
  bool seen[5] = {false, false, false, false, false};  // name1, name2, size, games, shard
  size_t start = 0;
  for (int lineNumber = 1;; ++lineNumber) {
    const size_t newline = text.find('\n', start);
    if (newline == std::string::npos) break;  // the end, or a line cut short
    std::string line = text.substr(start, newline - start);
    start = newline + 1;
    // The file is opened in binary mode, so a carriage return from a CRLF file is still here and
    // would otherwise end up in the names.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    std::istringstream fields(value);
    char comma = 0;
    bool good = true;
    if (key == "name1" || key == "name2") {
      // The key's last digit picks the slot: '1' - '1' is 0 for name1, and name2 gives 1. The
      // value is the whole rest of the line, so names may contain blanks.
      header.names[key.back() - '1'] = value;
      seen[key.back() - '1'] = good = !value.empty();
    } else if (key == "size") {
      seen[2] = good = (fields >> header.width >> comma >> header.height) && comma == ',';
    } else if (key == "time") {
      good = static_cast<bool>(fields >> header.time.turnMs >> header.time.matchMs >> header.time.incrementMs);
    } else if (key == "seed") {
      good = static_cast<bool>(fields >> header.seed);
    } else if (key == "games") {
      seen[3] = good = (fields >> header.games) && header.games >= 0;
    } else if (key == "shard") {
      seen[4] = good = parseShard(value, header.shard);
    } else if (key == "sprt") {
      SprtSettings settings;
      std::string why;
      // The settings go in as one word because parseSprtWords splits at blanks itself; a key left
      // out keeps its default.
      good = parseSprtWords({value}, settings, why);
      header.sprt = settings;
    } else if (key == "game") {
      GameOutcome outcome;
      good = readGameLine(line, outcome);
      outcomes.push_back(outcome);
    } else {
      good = false;
    }
    if (!good) {
      // On failure header and outcomes keep what was parsed so far, including the bad game, so
      // callers should use neither.
      error = path + ":" + std::to_string(lineNumber) + ": bad line '" + line + "'";
      return false;
    }
  }
  for (bool s : seen) {
    if (!s) {
      error = path + ": not a complete results file (names, size, games and shard are needed)";
      return false;
    }
  }
  return true;
}

}  // namespace tarvin::match
