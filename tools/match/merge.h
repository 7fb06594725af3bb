// Merging the results of a match's shards, played in separate folders and maybe on separate
// machines, into one summary.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/match/match_stats.h"

namespace tarvin::match {

// Reads the results file of every folder, writes a line per folder (its shard and how many of
// its games are done) and the combined summary, with the test's state when the shards ran
// one. Refuses folders of different matches (names, board or time control differ) and a game
// found in two folders. Returns false with the reason.
bool mergeResults(const std::vector<std::string>& dirs, std::ostream& out, MatchTally& tally, std::string& error);

}  // namespace tarvin::match
