/*
 * Combines the results files of several folders into one tally and one printed summary. The
 * folders are read in turn and checked against the header of the first, and their games are added
 * one by one to a shared total. Two maps span all folders: one spots a game met before, the other
 * numbers the pairs, so that a pair whose games lie in two folders is still joined. The output and
 * the tally are written after the last folder has passed, so a refused merge leaves both
 * untouched.
 */
#include "tools/match/merge.h"

#include <filesystem>
#include <map>
#include <utility>

#include "tools/match/results_file.h"

namespace tarvin::match {

namespace {

bool sameSprt(const std::optional<SprtSettings>& a, const std::optional<SprtSettings>& b) {
  // After this check an empty a means b is empty too, so b is dereferenced only when it holds a
  // value.
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->elo0 == b->elo0 && a->elo1 == b->elo1 && a->alpha == b->alpha && a->beta == b->beta);
}

// What every shard of one match must agree on.
bool sameMatch(const ResultsHeader& a, const ResultsHeader& b) {
  // Seed, number of games and shard are not compared, so runs with different seeds can be merged.
  return a.names[0] == b.names[0] && a.names[1] == b.names[1] && a.width == b.width && a.height == b.height &&
         a.time.turnMs == b.time.turnMs && a.time.matchMs == b.time.matchMs &&
         a.time.incrementMs == b.time.incrementMs && sameSprt(a.sprt, b.sprt);
}

}  // namespace

bool mergeResults(const std::vector<std::string>& dirs, std::ostream& out, MatchTally& tally, std::string& error) {
  if (dirs.empty()) {
    error = "merge needs at least one folder";
    return false;
  }
  ResultsHeader first;
  MatchTally total;
  std::string report;  // written only when every folder is read
  // A game is known by its match seed and number; the seed also tells pairs of separate runs apart.
  std::map<std::pair<uint64_t, int>, std::string> seenGames;
  std::map<std::pair<uint64_t, int>, long long> pairKeys;
  for (size_t i = 0; i < dirs.size(); ++i) {
    const std::string path = (std::filesystem::path(dirs[i]) / ResultsFileName).string();
    ResultsHeader header;
    std::vector<GameOutcome> outcomes;
    if (!readResults(path, header, outcomes, error)) return false;
    if (i == 0) {
      first = header;
    } else if (!sameMatch(first, header)) {
      error = dirs[i] + " holds another match than " + dirs[0] + " (names, board, time control or SPRT differ)";
      return false;
    }
    for (const GameOutcome& o : outcomes) {
      // emplace leaves an existing entry alone, so seen->second is still the folder that brought
      // the game first.
      const auto [seen, fresh] = seenGames.emplace(std::make_pair(header.seed, o.game), dirs[i]);
      if (!fresh) {
        error = "game " + std::to_string(o.game + 1) + " of seed " + std::to_string(header.seed) + " is in both " +
                seen->second + " and " + dirs[i];
        return false;
      }
      GameResult result;
      result.winner = o.winner;
      result.reason = o.reason;
      // Games 6 and 7 both give 3 when halved and so share a key. size() is taken before the
      // insertion, which numbers new pairs 0, 1, 2 and so on; a known pair keeps its number.
      const auto key = pairKeys.emplace(std::make_pair(header.seed, o.game / 2), pairKeys.size()).first->second;
      total.add(result, o.blackEngine, key);
    }
    const size_t expected = shardGames(header.games, header.shard).size();
    report += dirs[i] + ": shard " + std::to_string(header.shard.index) + "/" + std::to_string(header.shard.count) +
              " of " + std::to_string(header.games) + " games, seed " + std::to_string(header.seed) + ": " +
              std::to_string(outcomes.size()) + " of " + std::to_string(expected) + " games played\n";
  }
  out << report << formatSummary(total, first.names[0], first.names[1], first.sprt ? &*first.sprt : nullptr);
  tally = total;
  return true;
}

}  // namespace tarvin::match
