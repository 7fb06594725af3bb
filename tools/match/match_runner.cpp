/*
 * Plays a match by letting worker threads draw game numbers from one shared list. Each worker
 * takes a number, derives the opening and the colours from it, has the game refereed, writes its
 * record, and adds the result to the shared tally and the results file. One mutex guards the
 * dealing and the tally, another the printed output and the log, and no lock is held while a game
 * is played. When a completed pair decides the sequential test, dealing ends at the next pair
 * boundary.
 */
#include "tools/match/match_runner.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "tools/match/game_record.h"
#include "tools/match/openings.h"
#include "tools/match/results_file.h"

namespace tarvin::match {

namespace fs = std::filesystem;

namespace {

struct PreparedOpening {
  int number = 0;  // 1-based place in the file; 0 for the empty board
  std::string text;
  std::vector<Point> points;
};

bool prepareOpenings(const MatchOptions& o, std::vector<PreparedOpening>& prepared, std::string& error) {
  prepared.clear();
  if (o.openingsPath.empty()) {
    // The empty board is an entry like the others, because play() divides by the size of this list
    // and needs at least one.
    prepared.push_back({});
    return true;
  }
  std::vector<Opening> openings;
  if (!readOpenings(o.openingsPath, openings, error)) return false;
  for (size_t i = 0; i < openings.size(); ++i) {
    PreparedOpening p;
    // Numbered before the shuffle, so reports point to the opening's place in the file and not to
    // its turn in the match.
    p.number = static_cast<int>(i) + 1;
    p.text = formatOpening(openings[i]);
    std::string why;
    if (!placeOpening(openings[i], o.width, o.height, p.points, why)) {
      error = o.openingsPath + ": opening " + std::to_string(p.number) + ": " + why;
      return false;
    }
    prepared.push_back(std::move(p));
  }
  // The seed fixes the order; the shuffle is written out so every platform plays the same one.
  std::mt19937_64 random(o.seed);
  // The order depends only on the seed and the number of openings, so shards started with the same
  // seed and file agree on which opening belongs to which pair.
  for (size_t i = prepared.size(); i > 1; --i) std::swap(prepared[i - 1], prepared[random() % i]);
  return true;
}

std::string scoreText(int winner) { return winner < 0 ? "1/2-1/2" : winner == 0 ? "1-0" : "0-1"; }

class Match {
 public:
  Match(const MatchOptions& o, std::ostream& out, std::vector<PreparedOpening> openings)
      : o_(o), out_(out), openings_(std::move(openings)), games_(shardGames(o.games, o.shard)) {}

  bool run(MatchTally& tally, std::string& error) {
    std::error_code ec;
    fs::create_directories(o_.outDir, ec);
    // A folder that could not be created shows up here, which is why the error code above is not
    // looked at.
    log_.open(fs::path(o_.outDir) / "match.log", std::ios::trunc);
    if (!log_) {
      error = "cannot write to " + o_.outDir;
      return false;
    }
    if (!openResults(error) || !makeWorkDirs(error)) return false;
    const bool sharded = o_.shard.count > 1;
    std::string intro = "match " + o_.names[0] + " vs " + o_.names[1] + ": " + (o_.sprt ? "up to " : "") +
                        std::to_string(o_.games) + " games on " + std::to_string(o_.width) + "x" +
                        std::to_string(o_.height) + ", seed " + std::to_string(o_.seed);
    if (sharded) {
      intro += ", shard " + std::to_string(o_.shard.index) + "/" + std::to_string(o_.shard.count) + " (" +
               std::to_string(games_.size()) + " games)";
    }
    intro += "\n";
    if (o_.sprt) {
      intro += "SPRT " + formatSprtSettings(*o_.sprt) +
               (sharded ? "; a shard plays its whole share, merge the shards for the test" : "") + "\n";
    }
    say(intro);
    std::vector<std::thread> workers;
    // More workers than games would have nothing to do: a shard of 2 games with concurrency 8
    // starts two threads.
    const int count = std::min<int>(o_.concurrency, static_cast<int>(games_.size()));
    for (int w = 0; w < count; ++w) workers.emplace_back([this, w] { work(w); });
    // After the joins no other thread touches the tally, so the code below reads it without the
    // lock, and the temporary folders are no longer in use.
    for (auto& t : workers) t.join();
    if (!tempRoot_.empty()) fs::remove_all(tempRoot_, ec);
    std::string summary;
    if (stopped_) {
      summary = "The test stopped the match after " + std::to_string(tally_.games()) + " games\n";
    }
    say(summary + formatSummary(tally_, o_.names[0], o_.names[1], o_.sprt ? &*o_.sprt : nullptr));
    tally = tally_;
    return true;
  }

 private:
  bool openResults(std::string& error) {
    results_.open(fs::path(o_.outDir) / ResultsFileName, std::ios::trunc);
    ResultsHeader header;
    header.names[0] = o_.names[0];
    header.names[1] = o_.names[1];
    header.width = o_.width;
    header.height = o_.height;
    header.time = o_.time;
    header.seed = o_.seed;
    header.games = o_.games;
    header.shard = o_.shard;
    header.sprt = o_.sprt;
    if (!(results_ << resultsHeaderText(header) << std::flush)) {
      error = "cannot write to " + o_.outDir;
      return false;
    }
    return true;
  }

  // Each worker gets its own folder per engine, so engines of parallel games never share one.
  bool makeWorkDirs(std::string& error) {
    const bool needTemp = o_.workDirs[0].empty() || o_.workDirs[1].empty();
    if (needTemp) {
      std::string pattern = (fs::temp_directory_path() / "tarvin-match-XXXXXX").string();
      // mkdtemp replaces the X's in place, so afterwards the pattern holds the real path.
      if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder";
        return false;
      }
      tempRoot_ = pattern;
    }
    // The order of these loops is what play() relies on for its index: worker 1, engine 2 lands at
    // 1 * 2 + 1 = 3.
    for (int w = 0; w < o_.concurrency; ++w) {
      for (int e = 0; e < 2; ++e) {
        fs::path dir = o_.workDirs[e].empty()
                           ? tempRoot_ / ("worker" + std::to_string(w) + "-engine" + std::to_string(e + 1))
                           : fs::path(o_.workDirs[e]);
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (!fs::is_directory(dir)) {
          error = "cannot make the folder " + dir.string();
          return false;
        }
        dirs_.push_back(fs::absolute(dir).string());
      }
    }
    return true;
  }

  void say(const std::string& text) {
    std::lock_guard lock(outMutex_);
    out_ << text << std::flush;
    log_ << text << std::flush;
  }

  void work(int worker) {
    for (int game; deal(game);) play(worker, game);
  }

  // The next game of the shard. Once the test has decided, no new pair is begun; the second
  // game of a pair already begun is still played.
  bool deal(int& game) {
    std::lock_guard lock(tallyMutex_);
    if (next_ == games_.size()) return false;
    // Game numbers count from 0, so an even one opens a pair: games 4 and 5 are pair 2. Refusing
    // leaves next_ where it is, so every worker asking later is refused as well.
    if (stopped_ && games_[next_] % 2 == 0) return false;
    game = games_[next_++];
    return true;
  }

  void play(int worker, int game) {
    // Both games of a pair share an opening, and the list starts over when it runs out: with 3
    // openings, games 6 and 7 are pair 3 and use entry 0 again.
    const PreparedOpening& opening = openings_[static_cast<size_t>(game / 2) % openings_.size()];
    const int black = game % 2;  // engine 1 has black in the first game of every pair
    EngineEntry entrants[2];
    for (int side = 0; side < 2; ++side) {
      // Translates a side into an engine index. In game 5 black is 1, so side 0 is the second
      // engine and side 1 the first.
      const int e = side == 0 ? black : 1 - black;
      entrants[side] = {o_.names[e], o_.commands[e], dirs_[static_cast<size_t>(worker * 2 + e)]};
    }
    GameSetup setup;
    setup.width = o_.width;
    setup.height = o_.height;
    setup.opening = opening.points;
    setup.time = o_.time;
    setup.maxMemory = o_.maxMemory;
    setup.rule = o_.rule;
    setup.startTimeoutMs = o_.startTimeoutMs;
    setup.graceMs = o_.graceMs;
    const std::string label = "game " + std::to_string(game + 1);
    // Takes outMutex_ for each line, so playGame must not be called with that mutex held.
    const GameLog log = [&](int side, const std::string& line) {
      std::lock_guard lock(outMutex_);
      log_ << label << ' ' << entrants[side].name << ": " << line << '\n';
    };
    const GameResult result = playGame(entrants, setup, log);

    GameRecord record;
    record.width = o_.width;
    record.height = o_.height;
    record.black = entrants[0].name;
    record.white = entrants[1].name;
    record.opening = opening.points;
    record.moves = result.moves;
    record.result = scoreText(result.winner) + " " + std::string(reasonName(result.reason));
    record.detail = result.detail;
    // The width comes from the whole match, not the shard, so records of all shards sort together.
    // Game 7 of 20 becomes "007"; a match of 1000000 games uses seven digits. The subtraction
    // below relies on no game number exceeding o_.games.
    const int digits = std::max<int>(3, static_cast<int>(std::to_string(o_.games).size()));
    std::string number = std::to_string(game + 1);
    number.insert(0, static_cast<size_t>(digits) - number.size(), '0');
    std::string error;
    const std::string path = (fs::path(o_.outDir) / ("game-" + number + ".txt")).string();
    // A record that cannot be written costs only a warning; the game still counts.
    const bool written = writeGameRecord(path, record, "tarvin-match " + label, error);

    std::string line = label + ": " + entrants[0].name + " (black) - " + entrants[1].name + " (white), " +
                       (opening.number ? "opening " + std::to_string(opening.number) + " [" + opening.text + "]"
                                       : "empty board") +
                       ": " + record.result;
    if (!result.detail.empty()) line += " (" + result.detail + ")";
    line += ", " + std::to_string(result.moves.size()) + " moves, longest think " + entrants[0].name + " " +
            std::to_string(result.longestThinkMs[0]) + " ms, " + entrants[1].name + " " +
            std::to_string(result.longestThinkMs[1]) + " ms\n";
    if (!written) line += "warning: " + error + "\n";
    {
      // Tally and results line change under one lock, so the file lists games in the order they
      // were counted.
      std::lock_guard lock(tallyMutex_);
      const bool pairDone = tally_.add(result, black, game / 2);
      results_ << resultLineText({game, opening.number, black, result.winner, result.reason}) << std::flush;
      if (!results_) line += "warning: cannot write " + (fs::path(o_.outDir) / ResultsFileName).string() + "\n";
      if (pairDone && o_.sprt) {
        line += std::string(o_.shard.count > 1 ? "SPRT of this shard" : "SPRT") + " after " +
                std::to_string(tally_.pairs.pairs()) + " pairs: " + formatSprtState(tally_.pairs, *o_.sprt) + "\n";
        // Checked only when a pair completes, as the test works on pairs. The decision is final:
        // games still running are finished and counted, but nothing resets stopped_ if they move
        // the ratio back.
        if (o_.shard.count == 1 && sprtVerdict(sprtLlr(tally_.pairs, *o_.sprt), *o_.sprt) != SprtVerdict::Continue) {
          stopped_ = true;
        }
      }
    }
    // Called after tallyMutex_ is released, so the two mutexes are never held together.
    say(line);
  }

  const MatchOptions& o_;
  std::ostream& out_;
  std::vector<PreparedOpening> openings_;
  std::vector<int> games_;  // the games this run plays, in order
  std::ofstream log_;
  std::ofstream results_;
  fs::path tempRoot_;
  std::vector<std::string> dirs_;  // [worker * 2 + engine]
  size_t next_ = 0;                // the next of games_ to deal
  bool stopped_ = false;           // the test has decided
  std::mutex outMutex_;
  std::mutex tallyMutex_;  // guards next_, stopped_, tally_ and results_
  MatchTally tally_;
};

}  // namespace

// Openings are prepared first, so a bad openings file fails before the output folder is touched.
bool runMatch(const MatchOptions& options, std::ostream& out, MatchTally& tally, std::string& error) {
  std::vector<PreparedOpening> openings;
  if (!prepareOpenings(options, openings, error)) return false;
  return Match(options, out, std::move(openings)).run(tally, error);
}

}  // namespace tarvin::match
