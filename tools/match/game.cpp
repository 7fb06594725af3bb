/*
 * Plays one game between two engine processes and returns its result. Both engines are started and
 * configured first, then the opening is laid on the referee's board, and the parity of the stones
 * on it picks who moves: side 0 is black, side 1 white. A turn sends the position or the last
 * move, waits for a reply under a deadline, charges the clock and lets the board judge the point.
 * Whatever decides the game goes through finish(), which ends the turn loop, and both processes
 * are stopped before the result is returned.
 */
#include "tools/match/game.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tarvin::match {

namespace {

// The rule the referee judges by: the one sent as INFO rule. The options accept no other number;
// a game set up in code with another one is judged by Caro.
FiveRule refereeRule(int number) {
  // fiveRuleOfNumber leaves its argument alone for an unknown number, so the Caro set here stands.
  FiveRule rule = FiveRule::Caro;
  fiveRuleOfNumber(number, rule);
  return rule;
}

using Ms = std::chrono::milliseconds;
using tools::Clock;
using tools::EngineProcess;
using tools::ExitInfo;
using tools::ReadStatus;

std::string pointText(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The first word of a reply, upper-cased, to tell protocol chatter from a move.
std::string firstWord(std::string_view line) {
  line = trim(line);
  // Without a space find gives npos and substr takes the whole line, so "ok" and "ok ready" both
  // yield "OK".
  std::string word(line.substr(0, line.find(' ')));
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

// During a turn these lines are logged and the wait goes on; any other line that isn't blank is
// taken as the move.
bool isChatter(const std::string& word) {
  return word == "MESSAGE" || word == "DEBUG" || word == "ERROR" || word == "UNKNOWN" || word == "OK";
}

// The game between the two processes; one object per playGame call.
class Referee {
 public:
  // The arguments are kept by reference, so they must outlive the object; playGame uses it within
  // a single expression.
  Referee(const EngineEntry (&engines)[2], const GameSetup& setup, const GameLog& log)
      : entrants_(engines), setup_(setup), log_(log), board_(setup.width, setup.height, refereeRule(setup.rule)) {
    for (int side = 0; side < 2; ++side) remainingMs_[side] = setup.time.matchMs;
  }

  GameResult play() {
    // When starting fails the loser is already recorded, so the turns are skipped and only the
    // shutdown below runs.
    if (startEngines()) {
      // Opening stones alternate from black, so after three of them side 1 has the first turn.
      for (Point p : setup_.opening) board_.play(p, colourOf(board_.stones));
      while (!over_) playTurn(board_.stones % 2);
    }
    for (int side = 0; side < 2; ++side) {
      // This runs for an engine already stopped by crashed() too; a repeated stop tells again how
      // it ended.
      result_.exits[side] = processes_[side].stop(Ms(setup_.graceMs));
      passErrorLines(side);
    }
    return result_;
  }

 private:
  static Stone colourOf(int stonesPlayed) { return stonesPlayed % 2 == 0 ? Stone::Black : Stone::White; }

  // A winner of -1 means a draw. A later call would overwrite the result, so callers return
  // straight after deciding the game.
  void finish(int winner, EndReason reason, std::string detail) {
    result_.winner = winner;
    result_.reason = reason;
    result_.detail = std::move(detail);
    over_ = true;
  }

  void lose(int side, EndReason reason, std::string detail) { finish(1 - side, reason, std::move(detail)); }

  void passErrorLines(int side) {
    for (const auto& line : processes_[side].takeErrorLines()) log_(side, "stderr: " + line);
  }

  // The engine stopped talking: collect how it ended for the record.
  void crashed(int side, const std::string& what) {
    // END is not sent, since the engine has closed a pipe or stopped reading.
    const ExitInfo exit = processes_[side].stop(Ms(setup_.graceMs), false);
    lose(side, EndReason::Crash, what + ", " + exit.text());
  }

  // False means the game has already been lost for this side, so callers only have to return.
  bool send(int side, const std::string& line) {
    if (processes_[side].send(line)) return true;
    crashed(side, "stopped reading its input");
    return false;
  }

  bool startEngines() {
    const TimeControl& t = setup_.time;
    const std::string size = setup_.width == setup_.height
                                 ? "START " + std::to_string(setup_.width)
                                 : "RECTSTART " + std::to_string(setup_.width) + "," +
                                       std::to_string(setup_.height);
    for (int side = 0; side < 2; ++side) {
      std::string error;
      if (!processes_[side].start(entrants_[side].argv, entrants_[side].workDir, error)) {
        lose(side, EndReason::StartFailed, error);
        return false;
      }
      // The settings wait until the engine has accepted the board size.
      if (!send(side, size) || !awaitStartReply(side)) return false;
      const std::vector<std::string> settings = {
          "INFO timeout_turn " + std::to_string(t.turnMs > 0 ? t.turnMs : NoLimitMs),
          "INFO timeout_match " + std::to_string(t.matchMs > 0 ? t.matchMs : NoLimitMs),
          "INFO time_increment " + std::to_string(t.incrementMs),
          "INFO max_memory " + std::to_string(setup_.maxMemory),
          "INFO rule " + std::to_string(setup_.rule),
      };
      for (const auto& line : settings) {
        if (!send(side, line)) return false;
      }
    }
    return true;
  }

  bool awaitStartReply(int side) {
    // The deadline is fixed once, outside the loop, so an engine that keeps chatting can't extend
    // its start time.
    const auto deadline = Clock::now() + Ms(setup_.startTimeoutMs);
    std::string line;
    for (;;) {
      const ReadStatus status = processes_[side].readLine(line, deadline);
      passErrorLines(side);
      if (status == ReadStatus::Closed) {
        crashed(side, "ended before answering START");
        return false;
      }
      if (status == ReadStatus::Timeout) {
        lose(side, EndReason::StartFailed, "no OK to START within " + std::to_string(setup_.startTimeoutMs) + " ms");
        return false;
      }
      const std::string word = firstWord(line);
      if (word.empty()) continue;
      if (word == "OK") return true;
      // Here an error reply loses the game, while during a turn the same words are just logged.
      if (word == "ERROR" || word == "UNKNOWN") {
        lose(side, EndReason::StartFailed, "refused the board: " + std::string(trim(line)));
        return false;
      }
      log_(side, line);
    }
  }

  // Tells the engine what happened since it last moved and asks for its move.
  bool askForMove(int side) {
    const TimeControl& t = setup_.time;
    // Always sent: an engine without a time left may fall back to a fixed-depth search.
    const int timeLeft = t.matchMs > 0 ? std::max(remainingMs_[side], 0) : NoLimitMs;
    if (!send(side, "INFO time_left " + std::to_string(timeLeft))) return false;
    // After a three-stone opening white's first turn sends BOARD with the stones marked 2, 1, 2: 1
    // is the receiver's own colour and 2 the opponent's.
    if (!told_[side]) {
      // The first turn tells the whole game so far: nothing, one stone, or a position.
      told_[side] = true;
      if (board_.stones == 0) return send(side, "BEGIN");
      if (board_.stones == 1) return send(side, "TURN " + pointText(allStones().front()));
      if (!send(side, "BOARD")) return false;
      const Stone own = side == 0 ? Stone::Black : Stone::White;
      int played = 0;
      for (Point p : allStones()) {
        const bool mine = colourOf(played++) == own;
        if (!send(side, pointText(p) + "," + (mine ? "1" : "2"))) return false;
      }
      return send(side, "DONE");
    }
    // This side has moved before and the opponent has replied since, so the last move is the
    // opponent's.
    return send(side, "TURN " + pointText(result_.moves.back()));
  }

  // The moves in result_ leave out the opening, so the two are joined here in playing order.
  std::vector<Point> allStones() const {
    std::vector<Point> stones = setup_.opening;
    stones.insert(stones.end(), result_.moves.begin(), result_.moves.end());
    return stones;
  }

  // The deadline of this move: the turn limit or what is left of the match time, whichever
  // comes first, plus the tolerance.
  std::optional<Clock::time_point> deadlineFrom(Clock::time_point start, int side) const {
    const TimeControl& t = setup_.time;
    std::optional<long long> limit;
    if (t.turnMs > 0) limit = t.turnMs;
    // With a 5000 ms turn, 3000 ms left and 100 ms tolerance, the deadline is start + 3100 ms.
    // Without a turn limit value_or supplies the remaining time itself.
    if (t.matchMs > 0) limit = std::min<long long>(limit.value_or(remainingMs_[side]), remainingMs_[side]);
    // With neither limit set, readLine waits until a line comes or the output closes.
    if (!limit) return std::nullopt;
    return start + Ms(std::max<long long>(*limit, 0) + t.toleranceMs);
  }

  void playTurn(int side) {
    if (!askForMove(side)) return;
    // The clock starts once the request has been written, so sending a long position costs the
    // engine no time.
    const auto start = Clock::now();
    const auto deadline = deadlineFrom(start, side);
    std::string line;
    for (;;) {
      const ReadStatus status = processes_[side].readLine(line, deadline);
      passErrorLines(side);
      const int elapsed = static_cast<int>(std::chrono::duration_cast<Ms>(Clock::now() - start).count());
      // Updated before the status is looked at, so a turn that times out or crashes counts too.
      result_.longestThinkMs[side] = std::max(result_.longestThinkMs[side], elapsed);
      if (status == ReadStatus::Closed) return crashed(side, "ended during its turn");
      if (status == ReadStatus::Timeout) {
        return lose(side, EndReason::Timeout, "no move after " + std::to_string(elapsed) + " ms");
      }
      if (trim(line).empty()) continue;
      if (isChatter(firstWord(line))) {
        log_(side, line);
        continue;
      }
      // Time is settled before the move is judged, so a late reply loses even if it would make
      // five.
      if (!overTime(side, elapsed)) judge(side, line);
      return;
    }
  }

  // Charges the think time to the clock; true (and the game lost) when a limit is broken.
  bool overTime(int side, int elapsed) {
    const TimeControl& t = setup_.time;
    if (t.turnMs > 0 && elapsed > t.turnMs + t.toleranceMs) {
      lose(side, EndReason::Timeout, std::to_string(elapsed) + " ms on a " + std::to_string(t.turnMs) + " ms turn");
      return true;
    }
    if (t.matchMs > 0) {
      remainingMs_[side] -= elapsed;
      // An overrun within the tolerance is carried as debt: 200 ms left, 250 ms used and a 1000 ms
      // increment leave 950 ms.
      if (remainingMs_[side] < -t.toleranceMs) {
        lose(side, EndReason::Timeout, "match time overrun by " + std::to_string(-remainingMs_[side]) + " ms");
        return true;
      }
      remainingMs_[side] += t.incrementMs;
    }
    return false;
  }

  void judge(int side, const std::string& line) {
    const std::optional<Point> move = parseMoveReply(line);
    if (!move) return lose(side, EndReason::Illegal, "unreadable reply '" + line + "'");
    // An illegal point leaves the board unchanged and is not added to the moves, so the record
    // holds only stones that were placed.
    const Verdict verdict = board_.play(*move, colourOf(board_.stones));
    switch (verdict) {
      case Verdict::OffBoard:
        return lose(side, EndReason::Illegal, "point " + pointText(*move) + " is off the board");
      case Verdict::Occupied:
        return lose(side, EndReason::Illegal, "point " + pointText(*move) + " is occupied");
      case Verdict::Win:
        result_.moves.push_back(*move);
        return finish(side, EndReason::Five, "five at " + pointText(*move));
      case Verdict::Draw:
        result_.moves.push_back(*move);
        return finish(-1, EndReason::FullBoard, "");
      case Verdict::Continue:
        result_.moves.push_back(*move);
        return;
    }
  }

  const EngineEntry (&entrants_)[2];
  const GameSetup& setup_;
  const GameLog& log_;
  CaroBoard board_;
  EngineProcess processes_[2];
  // Whether each side has been sent the game so far; from then on single TURN lines keep it up to
  // date.
  bool told_[2] = {false, false};
  // Match time left per side, which may dip below zero by up to the tolerance; without a match
  // limit it is not charged.
  int remainingMs_[2] = {0, 0};
  bool over_ = false;
  GameResult result_;
};

}  // namespace

std::string_view reasonName(EndReason reason) {
  switch (reason) {
    case EndReason::Five: return "five";
    case EndReason::FullBoard: return "full board";
    case EndReason::Timeout: return "timeout";
    case EndReason::Illegal: return "illegal move";
    case EndReason::Crash: return "crash";
    case EndReason::StartFailed: return "start failed";
  }
  return "?";
}

std::optional<Point> parseMoveReply(std::string_view line) {
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view field, int& value) {
    field = trim(field);
    // Nine characters at most keep the value within a 32-bit int.
    if (field.empty() || field.size() > 9) return false;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be used up, so "7, 8" is read but "7,8,9" is refused. A negative number
    // does parse, and the board then rejects it as off the board.
    return ec == std::errc() && end == field.data() + field.size();
  };
  Point p;
  if (!number(line.substr(0, comma), p.x) || !number(line.substr(comma + 1), p.y)) return std::nullopt;
  return p;
}

GameResult playGame(const EngineEntry (&engines)[2], const GameSetup& setup, const GameLog& log) {
  return Referee(engines, setup, log).play();
}

}  // namespace tarvin::match
