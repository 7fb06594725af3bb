// A share of a match's game pairs, so that one match can be spread over several machines:
// shard i of n plays the pairs whose number leaves i - 1 when divided by n, and the n shards
// together play exactly the games of the whole match.
#pragma once

#include <string_view>
#include <vector>

namespace tarvin::match {

struct Shard {
  int index = 1;  // 1 to count
  int count = 1;
};

// Reads "i/n" with 1 <= i <= n.
bool parseShard(std::string_view text, Shard& shard);

// The numbers (from 0) of the games the shard plays of a match of `games` games, in playing
// order: games 2p and 2p + 1 form pair p, the same opening with the colours swapped.
std::vector<int> shardGames(int games, const Shard& shard);

}  // namespace tarvin::match
