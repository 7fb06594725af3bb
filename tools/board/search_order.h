// The protocol lines that ask the engine for a move or for an analysis of a position.
//
// Every search sends the whole position with YXBOARD, the side to move's stones marked as the
// engine's own, and starts with YXNBEST, which also sets how many lines are searched. A move
// search has a turn time and the level's node limit; an analysis has no clock and no node limit
// and runs until YXSTOP.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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

// The start-up words the engine is started with: a program started for freestyle follows INFO
// RULE, which the default (Caro) program ignores. The static site's api.js gives the same words.
inline constexpr std::array<std::string_view, 2> RuleFollowingWords = {"RULE", "freestyle"};

// The line that makes the engine play a rule: INFO RULE 0 freestyle, 1 standard, 8 Caro.
std::string ruleCommand(match::FiveRule rule);

// The line that sets the board size.
std::string sizeCommand(int width, int height);

// The lines that start the search.
std::vector<std::string> searchCommands(const SearchOrder& order);

// Ends a running search; the engine then answers with its best move so far.
inline constexpr const char* StopCommand = "YXSTOP";

}  // namespace tarvin::webboard
