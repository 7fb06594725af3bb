// Judges an opening with an engine run as a child process over the brain protocol: the engine
// gets the opening's position, searches it to a fixed depth (or node count), and the score of
// its last search information line is the opening's score for the side to move.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/match/opening_maker.h"
#include "tools/match/openings.h"

namespace tarvin::match {

// The engine's verdict on a position, from the side to move's view.
struct OpeningScore {
  int ev = 0;     // the engine's score in its own units; 0 when the game is decided
  int mate = 0;   // plies to a decided game: > 0 the side to move wins, < 0 it loses, 0 not decided
  int depth = 0;  // the depth the search reached

  // "12", "-7", "+M5", "-M4": as the engine wrote it.
  std::string text() const;
  // Neither side has a won game and the score lies within +-limit of centre.
  bool within(int centre, int limit) const { return mate == 0 && ev >= centre - limit && ev <= centre + limit; }
};

// Reads a search information line "MESSAGE depth 8-9 ev 100 n 4861 ... pv ...". Lines of other
// principal variations than the best ("multipv 2" and on) and every other line give nothing.
std::optional<OpeningScore> parseSearchScore(std::string_view line);

class EngineJudge {
 public:
  // The engine runs in a temporary folder of its own (it may write logs there), removed at the end.
  explicit EngineJudge(const BalanceRule& rule);
  EngineJudge(const EngineJudge&) = delete;
  EngineJudge& operator=(const EngineJudge&) = delete;
  ~EngineJudge();

  // Starts a fresh engine, so that no search leaves anything behind for the next, has it search
  // the opening's position and reads its score. On failure returns false and tells why.
  bool judge(const Opening& opening, OpeningScore& score, std::string& error);

 private:
  BalanceRule rule_;
  std::vector<std::string> command_;
  std::string workDir_;
};

}  // namespace tarvin::match
