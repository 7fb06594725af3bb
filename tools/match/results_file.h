// The results file a match keeps in its output folder: what was played and how every game
// ended, small enough to copy back from another machine, so the shards of one match can be
// merged into one summary.
//
//   # tarvin-match results
//   name1 alpha
//   name2 beta
//   size 15,15
//   time 1000 0 0                               turn, match and increment in ms
//   seed 7
//   games 40
//   shard 2/3
//   sprt elo0=0 elo1=5 alpha=0.05 beta=0.05     only when the match runs the test
//   game 3 opening 12 black 1 result 1-0 five   one line per finished game
//
// Games are numbered from 1 as in the game records; "black 1" means the first engine had black;
// the result is the score from black's side and the reason the game ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/match/game.h"
#include "tools/match/shard.h"
#include "tools/match/sprt.h"

namespace tarvin::match {

struct ResultsHeader {
  std::string names[2];
  int width = 15;
  int height = 15;
  TimeControl time;
  uint64_t seed = 1;
  int games = 0;
  Shard shard;
  std::optional<SprtSettings> sprt;
};

struct GameOutcome {
  int game = 0;         // from 0: games 2p and 2p + 1 are pair p
  int opening = 0;      // place in the openings file from 1; 0 for the empty board
  int blackEngine = 0;  // 0 for the first engine
  int winner = -1;      // 0 black, 1 white, -1 draw
  EndReason reason = EndReason::FullBoard;
};

// The file's name inside an output folder.
inline constexpr const char* ResultsFileName = "results.txt";

// The lines before the first game.
std::string resultsHeaderText(const ResultsHeader& header);

// One game's line, with its newline.
std::string resultLineText(const GameOutcome& outcome);

// Reads a results file. A last line without its newline (the match was stopped while writing
// it) is left out. Errors name the file and line.
bool readResults(const std::string& path, ResultsHeader& header, std::vector<GameOutcome>& outcomes,
                 std::string& error);

}  // namespace tarvin::match
