/*
 * Turns the command-line words into a filled MatchOptions and holds the help text. Parsing is one
 * pass over the words, each option storing its value as it comes, so a later option overrides an
 * earlier one. What depends on several options, such as required engines, time limits, the game
 * count under the test and distinct names, is settled after the pass, when the order of the words
 * no longer matters.
 */
#include "tools/match/match_options.h"

#include <filesystem>

#include "tools/match/caro_board.h"
#include "tools/match/option_values.h"

namespace tarvin::match {

namespace {

// Gives the file name without its folder, so "./pbrain-x --flag" is called "pbrain-x".
std::string defaultName(const std::vector<std::string>& command) {
  return command.empty() ? "" : std::filesystem::path(command[0]).filename().string();
}

}  // namespace

// Quotes only group characters and are dropped themselves, so --x="b c"d becomes the single word
// --x=b cd. An opening quote already starts a word, which lets a pair of quotes with nothing
// between them yield an empty argument. Inside one kind of quote the other kind is plain text, a
// backslash has no special meaning anywhere, and an unclosed quote runs to the end of the command.
std::vector<std::string> splitCommand(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : command) {
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

bool parseMatchOptions(const std::vector<std::string>& args, MatchOptions& o, std::string& error) {
  constexpr int MaxMs = NoLimitMs;
  // Needed because the default of o.games cannot be told from the same number given by hand.
  bool gamesGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string key = args[i];
    std::string value;
    bool hasValue = false;
    // Splits at the first equals sign only, so "--sprt=elo0=0" gives the value "elo0=0". Words
    // without leading dashes are left whole.
    if (const size_t eq = key.find('='); key.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = key.substr(eq + 1);
      key = key.substr(0, eq);
      hasValue = true;
    }
    if (key == "--help" || key == "-h") {
      // Parsing goes on after this, so a bad option later on the line still fails; the checks for
      // required options are skipped.
      o.help = true;
      continue;
    }
    if (key == "--sprt") {
      // The settings are the words that follow, as long as they look like settings.
      std::vector<std::string> words;
      if (hasValue) words.push_back(value);
      // Stops at the next option or at a word without an equals sign. In "--sprt elo0=0 elo1=5
      // --games 100" it takes two words and leaves --games to the main loop. With no settings at
      // all, the defaults of SprtSettings are what parseSprtWords starts from.
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0 && args[i + 1].find('=') != std::string::npos) {
        words.push_back(args[++i]);
      }
      o.sprt = SprtSettings{};
      if (!parseSprtWords(words, *o.sprt, error)) return false;
      continue;
    }
    if (!hasValue) {
      if (i + 1 == args.size()) {
        error = key.rfind("--", 0) == 0 ? "missing value after " + key : "unknown option " + key;
        return false;
      }
      // The next word is taken as it is, even if it begins with dashes, so an engine argument or a
      // name may look like an option.
      value = args[++i];
    }
    bool good = true;
    if (key == "--engine1" || key == "--engine2") {
      // The last character of the key picks the engine: '1' gives index 0 and '2' gives index 1.
      // The names and folders below use the same mapping.
      o.commands[key.back() - '1'] = splitCommand(value);
      good = !o.commands[key.back() - '1'].empty();
    } else if (key == "--name1" || key == "--name2") {
      o.names[key.back() - '1'] = value;
      good = !value.empty();
    } else if (key == "--dir1" || key == "--dir2") {
      o.workDirs[key.back() - '1'] = value;
    } else if (key == "--size") {
      good = readSize(value, o.width, o.height);
    } else if (key == "--turn-time") {
      good = readNumber(value, 0, MaxMs, o.time.turnMs);
    } else if (key == "--match-time") {
      good = readNumber(value, 0, MaxMs, o.time.matchMs);
    } else if (key == "--increment") {
      good = readNumber(value, 0, MaxMs, o.time.incrementMs);
    } else if (key == "--tolerance") {
      good = readNumber(value, 0, MaxMs, o.time.toleranceMs);
    } else if (key == "--games") {
      good = readNumber(value, 1, MaxGames, o.games);
      gamesGiven = true;
    } else if (key == "--openings") {
      o.openingsPath = value;
    } else if (key == "--concurrency") {
      good = readNumber(value, 1, 64, o.concurrency);
    } else if (key == "--seed") {
      good = readNumber<uint64_t>(value, 0, UINT64_MAX, o.seed);
    } else if (key == "--out") {
      o.outDir = value;
      good = !value.empty();
    } else if (key == "--max-memory") {
      good = readNumber<long long>(value, 0, 1LL << 50, o.maxMemory);
    } else if (key == "--rule") {
      // A word or the managers' number; the referee judges only these three.
      if (value == "freestyle") o.rule = 0;
      else if (value == "standard") o.rule = 1;
      else if (value == "caro") o.rule = 8;
      else good = readNumber(value, 0, 1 << 20, o.rule);
      // The number read above may be anything in its range; fiveRuleOfNumber decides whether the
      // referee knows it. Only its answer matters here, since the options keep the number itself,
      // which is also what the engines are sent.
      FiveRule judged;
      good = good && fiveRuleOfNumber(o.rule, judged);
    } else if (key == "--start-time") {
      good = readNumber(value, 1, MaxMs, o.startTimeoutMs);
    } else if (key == "--grace") {
      good = readNumber(value, 0, MaxMs, o.graceMs);
    } else if (key == "--shard") {
      good = parseShard(value, o.shard);
    } else {
      error = "unknown option " + key;
      return false;
    }
    if (!good) {
      error = "bad value '" + value + "' for " + key;
      return false;
    }
  }
  if (o.help) return true;
  if (o.commands[0].empty() || o.commands[1].empty()) {
    error = "both --engine1 and --engine2 are needed";
    return false;
  }
  // The turn time defaults to 1000, so this is reached only by an explicit --turn-time 0 without a
  // match time. Giving just --match-time keeps the one-second turn limit as well.
  if (o.time.turnMs == 0 && o.time.matchMs == 0) {
    error = "give a turn time, a match time or both";
    return false;
  }
  // Under the test the match should end by its verdict, so without an explicit --games the count
  // becomes the upper limit instead of the default 2.
  if (o.sprt && !gamesGiven) o.games = MaxGames;
  for (int e = 0; e < 2; ++e) {
    if (o.names[e].empty()) o.names[e] = defaultName(o.commands[e]);
  }
  // Testing one program against itself is common and the output tells the engines apart by name,
  // so two engines called "pbrain-x" become "pbrain-x-1" and "pbrain-x-2".
  if (o.names[0] == o.names[1]) {
    o.names[0] += "-1";
    o.names[1] += "-2";
  }
  return true;
}

std::string matchUsage() {
  return R"(Usage: tarvin-match --engine1 CMD --engine2 CMD [options]

Plays games between two engines that speak the brain protocol and judges them by the rule of
--rule: freestyle (five or more in a row win), standard (exactly five win, six or more do not) or
Caro (the default: standard, and a five whose two ends are both opponent stones does not win;
the board edge does not block an end). A full board is a draw. An illegal move, a timeout or a
crash loses the game.

Engines
  --engine1 CMD, --engine2 CMD  program and arguments ("./pbrain-x --flag"; quotes group words)
  --name1 NAME, --name2 NAME    names in the output (default: the program's file name)
  --dir1 DIR, --dir2 DIR        working folder of each engine (default: a fresh temporary one)
  --max-memory BYTES            sent as INFO max_memory (default 268435456)
  --rule R                      freestyle (0), standard (1) or caro (8): sent as INFO rule, and
                                the rule the games are judged by (default caro)
  --start-time MS               time to answer START with OK (default 10000)
  --grace MS                    time to exit after END before the engine is killed (default 1000)

Games
  --size N | WxH                board size, 5 to 20 (default 15)
  --turn-time MS                time per move, 0 for none (default 1000)
  --match-time MS               time for all of an engine's moves in a game, 0 for none (default 0)
  --increment MS                added to the match time after each move (default 0)
  --tolerance MS                overrun allowed before a move is a timeout (default 100)
  --games N                     number of games (default 2, with --sprt 1000000); games are
                                played in pairs: one opening, once with each engine as black
  --openings FILE               openings, one a line as x,y offsets from the centre separated
                                by ", " ('#' starts a comment line, so files without comments,
                                as other match runners use, read the same); default: empty board
  --seed N                      shuffles the order of the openings (default 1)
  --concurrency N               games played at the same time (default 1)
  --out DIR                     folder for game records, match.log and results.txt
                                (default match-games)

Testing a change
  --sprt [elo0=0] [elo1=5] [alpha=0.05] [beta=0.05]
                                sequential probability ratio test of H1 (engine 1 is elo1
                                logistic Elo stronger) against H0 (elo0 stronger) over the
                                game pairs; the match stops when the log-likelihood ratio
                                reaches a bound, or after --games games
  --shard I/N                   play only pairs I, I+N, I+2N, ... (counted from 1) of the
                                match: N shards with one seed play the match's games between
                                them; a shard does not stop on the test
  tarvin-match merge DIR...     reads the results.txt of every shard folder and prints the
                                combined summary (and the test's state)

Output: one line per finished game (with --sprt, the test's state after every pair), then the
wins, draws and losses of engine 1, its score, the pair results by its points (0, 0.5, 1, 1.5
or 2 of a pair's two), the Elo difference with its 95% error bar from the pairs, the test's
state and the counts of timeouts, illegal moves and crashes.
)";
}

}  // namespace tarvin::match
