// A whole match: the games, their records and the running totals.
#pragma once

#include <ostream>
#include <string>

#include "tools/match/match_options.h"
#include "tools/match/match_stats.h"

namespace tarvin::match {

// Plays every game of the match, writes a line per finished game and the closing summary to out
// (and to match.log in the output folder, with the engines' messages), and a record file per
// game. Returns false with a reason when the match cannot be set up.
bool runMatch(const MatchOptions& options, std::ostream& out, MatchTally& tally, std::string& error);

}  // namespace tarvin::match
