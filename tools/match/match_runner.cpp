#include "tools/match/match_runner.h"

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "tools/match/game_record.h"
#include "tools/match/openings.h"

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
    prepared.push_back({});
    return true;
  }
  std::vector<Opening> openings;
  if (!readOpenings(o.openingsPath, openings, error)) return false;
  for (size_t i = 0; i < openings.size(); ++i) {
    PreparedOpening p;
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
  for (size_t i = prepared.size(); i > 1; --i) std::swap(prepared[i - 1], prepared[random() % i]);
  return true;
}

std::string scoreText(int winner) { return winner < 0 ? "1/2-1/2" : winner == 0 ? "1-0" : "0-1"; }

class Match {
 public:
  Match(const MatchOptions& o, std::ostream& out, std::vector<PreparedOpening> openings)
      : o_(o), out_(out), openings_(std::move(openings)) {}

  bool run(MatchTally& tally, std::string& error) {
    std::error_code ec;
    fs::create_directories(o_.outDir, ec);
    log_.open(fs::path(o_.outDir) / "match.log", std::ios::trunc);
    if (!log_) {
      error = "cannot write to " + o_.outDir;
      return false;
    }
    if (!makeWorkDirs(error)) return false;
    say("match " + o_.names[0] + " vs " + o_.names[1] + ": " + std::to_string(o_.games) + " games on " +
        std::to_string(o_.width) + "x" + std::to_string(o_.height) + ", seed " + std::to_string(o_.seed) + "\n");
    std::vector<std::thread> workers;
    const int count = std::min(o_.concurrency, o_.games);
    for (int w = 0; w < count; ++w) workers.emplace_back([this, w] { work(w); });
    for (auto& t : workers) t.join();
    if (!tempRoot_.empty()) fs::remove_all(tempRoot_, ec);
    say(formatSummary(tally_, o_.names[0], o_.names[1]));
    tally = tally_;
    return true;
  }

 private:
  // Each worker gets its own folder per engine, so engines of parallel games never share one.
  bool makeWorkDirs(std::string& error) {
    const bool needTemp = o_.workDirs[0].empty() || o_.workDirs[1].empty();
    if (needTemp) {
      std::string pattern = (fs::temp_directory_path() / "tarvin-match-XXXXXX").string();
      if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder";
        return false;
      }
      tempRoot_ = pattern;
    }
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
    for (int game; (game = next_++) < o_.games;) play(worker, game);
  }

  void play(int worker, int game) {
    const PreparedOpening& opening = openings_[(game / 2) % openings_.size()];
    const int black = game % 2;  // engine 1 has black in the first game of every pair
    EngineEntry entrants[2];
    for (int side = 0; side < 2; ++side) {
      const int e = side == 0 ? black : 1 - black;
      entrants[side] = {o_.names[e], o_.commands[e], dirs_[worker * 2 + e]};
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
    const int digits = std::max<int>(3, static_cast<int>(std::to_string(o_.games).size()));
    std::string number = std::to_string(game + 1);
    number.insert(0, digits - number.size(), '0');
    std::string error;
    const std::string path = (fs::path(o_.outDir) / ("game-" + number + ".txt")).string();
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
      std::lock_guard lock(tallyMutex_);
      tally_.add(result, black);
    }
    say(line);
  }

  const MatchOptions& o_;
  std::ostream& out_;
  std::vector<PreparedOpening> openings_;
  std::ofstream log_;
  fs::path tempRoot_;
  std::vector<std::string> dirs_;  // [worker * 2 + engine]
  std::atomic<int> next_{0};
  std::mutex outMutex_;
  std::mutex tallyMutex_;
  MatchTally tally_;
};

}  // namespace

bool runMatch(const MatchOptions& options, std::ostream& out, MatchTally& tally, std::string& error) {
  std::vector<PreparedOpening> openings;
  if (!prepareOpenings(options, openings, error)) return false;
  return Match(options, out, std::move(openings)).run(tally, error);
}

}  // namespace tarvin::match
