/*
 * Deals game pairs out to the shards in turn, keeping both games of a pair on one shard.
 */
#include "tools/match/shard.h"

#include <charconv>

namespace tarvin::match {

namespace {

bool readPositive(std::string_view text, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value > 0;
}

}  // namespace

bool parseShard(std::string_view text, Shard& shard) {
  const size_t slash = text.find('/');
  Shard s;
  if (slash == std::string_view::npos || !readPositive(text.substr(0, slash), s.index) ||
      !readPositive(text.substr(slash + 1), s.count) || s.index > s.count) {
    return false;
  }
  shard = s;
  return true;
}

std::vector<int> shardGames(int games, const Shard& shard) {
  std::vector<int> list;
  // Shard 2 of 3 in a match of 9 games starts at pair 1 (games 2 and 3), then steps to pair 4,
  // where only game 8 exists.
  for (int pair = shard.index - 1; 2 * pair < games; pair += shard.count) {
    list.push_back(2 * pair);
    if (2 * pair + 1 < games) list.push_back(2 * pair + 1);
  }
  return list;
}

}  // namespace tarvin::match
