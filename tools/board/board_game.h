// The game shown in the browser: its moves, the position being looked at, how it ended, and the
// engine's score for each position it has seen.
//
// Black moves first. The page may step back through the game; playing a stone there starts a new
// line from that position and drops the moves that followed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/board/engine_reply.h"
#include "tools/match/caro_board.h"
#include "tools/match/game_record.h"

namespace tarvin::webboard {

using match::FiveRule;
using match::Stone;

// The rule's word as the page and the engine's start-up words name it: freestyle, standard, caro.
const char* ruleWord(FiveRule rule);
// The rule a word names; false for any other word.
bool ruleOfWord(const std::string& word, FiveRule& rule);

// How a position stands: still open, won by the stone that made five, or drawn on a full board.
struct Outcome {
  enum class Kind { Open, Win, Draw };
  Kind kind = Kind::Open;
  Stone winner = Stone::Empty;
  std::vector<Point> five;  // the winning row, when there is one
};

// A score for the graph: from black's view, with the depth it came from.
struct ScorePoint {
  Score score;
  int depth = 0;
};

class BoardGame {
 public:
  BoardGame() : BoardGame(15, 15) {}
  BoardGame(int width, int height, FiveRule rule = FiveRule::Caro);

  int width() const { return width_; }
  int height() const { return height_; }
  // The rule that decides which rows are fives.
  FiveRule rule() const { return board_.rule; }
  const std::vector<Point>& moves() const { return moves_; }
  // How many moves the shown position holds (the whole game unless the page stepped back).
  int shown() const { return shown_; }
  const std::vector<Point> shownMoves() const;
  bool atEnd() const { return shown_ == static_cast<int>(moves_.size()); }
  // The colour to move in the shown position.
  Stone toMove() const { return shown_ % 2 == 0 ? Stone::Black : Stone::White; }
  // The shown position's outcome.
  const Outcome& outcome() const { return outcome_; }

  // Plays a stone for the side to move in the shown position. Returns an error text and changes
  // nothing when the point is off the board or taken, or the game is already decided.
  std::string play(Point p);
  // Removes the last move of the shown position and everything after it; false when there is none.
  bool takeBack();
  // Shows the position after the first `ply` moves; false (and no change) when out of range.
  bool step(int ply);
  // Replaces the game with the one in a record (opening and moves played in order), under this
  // game's rule. Returns an error text and changes nothing when the record does not describe a
  // legal game.
  std::string load(const match::GameRecord& record);
  // The game as a record, with the names of the two players and its result so far.
  match::GameRecord record(const std::string& black, const std::string& white) const;

  // Keeps the engine's score for the position after `ply` moves, unless a deeper one is kept.
  void setScore(int ply, const ScorePoint& score);
  // Scores by position; empty entries where the engine said nothing yet.
  const std::vector<std::optional<ScorePoint>>& scores() const { return scores_; }

 private:
  void replay();

  int width_;
  int height_;
  std::vector<Point> moves_;
  int shown_ = 0;
  match::CaroBoard board_;  // the shown position
  Outcome outcome_;
  std::vector<std::optional<ScorePoint>> scores_;
};

// "7,7" for error texts and records.
std::string pointText(Point p);

}  // namespace tarvin::webboard
