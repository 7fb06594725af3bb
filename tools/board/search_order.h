// The protocol lines that ask the engine for a move or for an analysis of a position.
//
// Every search sends the whole position with YXBOARD, the side to move's stones marked as the
// engine's own, and starts with YXNBEST, which also sets how many lines are searched. A move
// search has a turn time and the level's node limit; an analysis has no clock and no node limit
// and runs until YXSTOP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/match/caro_board.h"

namespace tarvin::webboard {

struct SearchOrder {
  enum class Kind { Play, Analyse };
  Kind kind = Kind::Play;
  std::vector<match::Point> moves;  // the position, black's first move first
  int turnMs = 1000;                // Play
  int64_t maxNodes = 0;             // Play: the level's node limit; 0 for none
  int lines = 1;                    // how many best lines (a level may search several for a move)
};

// Lines sent once after the engine starts: search details on, no depth limit in analyses.
std::vector<std::string> engineSetup();

// The line that sets the board size.
std::string sizeCommand(int width, int height);

// The lines that start the search.
std::vector<std::string> searchCommands(const SearchOrder& order);

// Ends a running search; the engine then answers with its best move so far.
inline constexpr const char* StopCommand = "YXSTOP";

}  // namespace tarvin::webboard
