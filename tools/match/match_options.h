// The command line of tarvin-match.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/match/game.h"
#include "tools/match/shard.h"
#include "tools/match/sprt.h"

namespace tarvin::match {

struct MatchOptions {
  std::string names[2];
  std::vector<std::string> commands[2];  // program and its arguments
  std::string workDirs[2];               // empty: a fresh temporary folder per engine
  int width = 15;
  int height = 15;
  TimeControl time;
  int games = 2;             // with the test and no --games: as many as it needs, up to MaxGames
  std::string openingsPath;  // empty: every game starts on an empty board
  int concurrency = 1;
  uint64_t seed = 1;
  std::string outDir = "match-games";
  long long maxMemory = 256LL << 20;
  int rule = 8;
  int startTimeoutMs = 10000;
  int graceMs = 1000;
  Shard shard;
  std::optional<SprtSettings> sprt;
  bool help = false;
};

constexpr int MaxGames = 1000000;

// Reads the words after the program name. On a bad or missing value returns false and tells why.
bool parseMatchOptions(const std::vector<std::string>& args, MatchOptions& options, std::string& error);

// The --help text.
std::string matchUsage();

// Splits an engine command into words at blanks; single or double quotes keep blanks in a word.
std::vector<std::string> splitCommand(std::string_view command);

}  // namespace tarvin::match
