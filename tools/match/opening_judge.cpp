/*
 * Scores an opening by running an engine as a child process and reading what it prints. The
 * constructor makes a temporary folder that the judge calls share and the destructor removes; if
 * making it fails, judge reports that. judge places the stones first, then starts a process, sends
 * the board size and waits for OK, sends the limits and the stones, and reads lines until a move
 * arrives. parseSearchScore picks the scores out of the search lines, and the last one found is
 * the result. The score argument is written only on success.
 */
#include "tools/match/opening_judge.h"

#include <stdlib.h>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "tools/common/engine_process.h"
#include "tools/match/game.h"
#include "tools/match/match_options.h"

namespace tarvin::match {

namespace {

using Ms = std::chrono::milliseconds;
using tools::Clock;
using tools::EngineProcess;
using tools::ExitInfo;
using tools::ReadStatus;

// How long a fresh engine may take to answer START, and to exit after END.
constexpr Ms StartTimeout{30000};
constexpr Ms ExitGrace{2000};
// The engine's hash table: these searches are short, and a big table costs more to clear than
// they take.
constexpr long long HashBytes = 64LL << 20;

// The whole text must be one number: "12a" is refused, though value has by then been set to 12.
bool readInt(std::string_view text, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

std::string upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for negative char values, hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string OpeningScore::text() const {
  if (mate > 0) return "+M" + std::to_string(mate);
  // The minus sign is written as text, so a mate of -4 is negated to give "-M4".
  if (mate < 0) return "-M" + std::to_string(-mate);
  return std::to_string(ev);
}

std::optional<OpeningScore> parseSearchScore(std::string_view line) {
  std::istringstream words{std::string(line)};
  std::string word, depthText;
  if (!(words >> word) || upper(word) != "MESSAGE" || !(words >> word) || upper(word) != "DEPTH" ||
      !(words >> depthText)) {
    return std::nullopt;
  }
  // Without a dash find gives npos and substr keeps the whole word, so "8" and "8-9" both give
  // depth 8.
  OpeningScore score;
  // "8-9": the depth, then the selective depth.
  if (!readInt(std::string_view(depthText).substr(0, depthText.find('-')), score.depth)) return std::nullopt;
  // Unknown words are skipped. Reading stops at the first EV, so a MULTIPV counts only when it
  // stands before it.
  while (words >> word) {
    word = upper(word);
    if (word == "MULTIPV") {
      int index = 0;
      if (!(words >> word) || !readInt(word, index) || index != 1) return std::nullopt;
    } else if (word == "EV") {
      std::string value;
      if (!(words >> value)) return std::nullopt;
      value = upper(value);
      // "-M4" is read as 4 and then made -4, with ev left at 0. A count of 0 or below is refused,
      // because mate 0 stands for an undecided game and the sign comes from the first character
      // alone.
      if (value.size() > 2 && (value[0] == '+' || value[0] == '-') && value[1] == 'M') {
        if (!readInt(std::string_view(value).substr(2), score.mate) || score.mate <= 0) return std::nullopt;
        if (value[0] == '-') score.mate = -score.mate;
        return score;
      }
      // from_chars takes a minus sign but no plus, so "+35" must lose its first character.
      if (value[0] == '+') value.erase(0, 1);
      if (!readInt(value, score.ev)) return std::nullopt;
      return score;
    }
  }
  return std::nullopt;
}

EngineJudge::EngineJudge(const BalanceRule& rule) : rule_(rule), command_(splitCommand(rule.engine)) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvin-openings-XXXXXX").string();
  // mkdtemp writes the real name over the X characters in pattern. On failure workDir_ stays
  // empty, which judge and the destructor test for.
  if (::mkdtemp(pattern.data()) != nullptr) workDir_ = pattern;
}

EngineJudge::~EngineJudge() {
  std::error_code ignored;
  // The error_code form reports a failed removal instead of throwing, which a destructor must not
  // do.
  if (!workDir_.empty()) std::filesystem::remove_all(workDir_, ignored);
}

bool EngineJudge::judge(const Opening& opening, OpeningScore& score, std::string& error) {
  if (workDir_.empty()) {
    error = "cannot make a temporary folder for the engine";
    return false;
  }
  std::vector<Point> points;
  if (!placeOpening(opening, rule_.width, rule_.height, points, error)) return false;

  EngineProcess engine;
  if (!engine.start(command_, workDir_, error)) return false;
  // Every way out ends the engine; a failure also tells what the engine said on standard error.
  auto fail = [&](const std::string& why) {
    // stop comes first because its result supplies the exit state for the message.
    const ExitInfo exit = engine.stop(Ms(0), false);
    error = why;
    if (exit.exited || exit.signal) error += " (" + exit.text() + ")";
    for (const std::string& line : engine.takeErrorLines()) error += "\n  stderr: " + line;
    return false;
  };

  const std::string size = rule_.width == rule_.height
                               ? "START " + std::to_string(rule_.width)
                               : "RECTSTART " + std::to_string(rule_.width) + "," + std::to_string(rule_.height);
  if (!engine.send(size)) return fail("the engine does not read its input");
  // Set once before the loop, so other lines the engine prints do not extend the wait.
  const auto startDeadline = Clock::now() + StartTimeout;
  for (std::string line;;) {
    const ReadStatus status = engine.readLine(line, startDeadline);
    if (status == ReadStatus::Closed) return fail("the engine ended before answering " + size);
    if (status == ReadStatus::Timeout) return fail("the engine did not answer " + size);
    const std::string word = upper(line.substr(0, line.find(' ')));
    if (word == "OK") break;
    if (word == "ERROR" || word == "UNKNOWN") return fail("the engine refused " + size + ": " + line);
  }

  // No clock (time left 0): the engine searches to the depth limit, or until the node limit.
  const std::vector<std::string> settings = {
      "INFO max_memory " + std::to_string(HashBytes),
      "INFO max_depth " + std::to_string(rule_.depth),
      "INFO max_node " + std::to_string(rule_.nodes),
      "INFO time_left 0",
      "BOARD",
  };
  for (const std::string& line : settings) {
    if (!engine.send(line)) return fail("the engine does not read its input");
  }
  // The engine moves next: the side to move's stones are its own ("1"), the others "2".
  const size_t toMove = points.size() % 2;
  // With three stones toMove is 1, so they are sent as 2, 1, 2: the last stone belongs to the
  // opponent of the side to move.
  for (size_t i = 0; i < points.size(); ++i) {
    const std::string who = i % 2 == toMove ? "1" : "2";
    if (!engine.send(std::to_string(points[i].x) + "," + std::to_string(points[i].y) + "," + who)) {
      return fail("the engine does not read its input");
    }
  }
  if (!engine.send("DONE")) return fail("the engine does not read its input");

  std::optional<OpeningScore> last;
  const auto deadline = Clock::now() + Ms(rule_.timeoutMs);
  for (std::string line;;) {
    const ReadStatus status = engine.readLine(line, deadline);
    if (status == ReadStatus::Closed) return fail("the engine ended during its search");
    if (status == ReadStatus::Timeout) {
      return fail("the engine gave no move within " + std::to_string(rule_.timeoutMs) + " ms");
    }
    const std::string word = upper(line.substr(0, line.find(' ')));
    if (word == "ERROR" || word == "UNKNOWN") return fail("the engine refused the position: " + line);
    // Tested before the MESSAGE skip below, which would otherwise swallow the score lines. A later
    // score replaces an earlier one, so the final one stands when the move comes.
    if (const auto found = parseSearchScore(line)) {
      last = found;
      continue;
    }
    if (word == "MESSAGE" || word == "DEBUG" || word == "OK" || line.empty()) continue;
    // Whatever is left must be the move. It ends the search, and its point is not used.
    if (!parseMoveReply(line)) return fail("unreadable reply '" + line + "'");
    break;
  }
  if (!last) return fail("the engine moved without a search information line that gives its score");
  score = *last;
  engine.stop(ExitGrace);
  return true;
}

}  // namespace tarvin::match
