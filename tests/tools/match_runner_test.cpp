// The match as a whole: options, openings, scoring, and a short match between fake engines
// whose records are replayed afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/rule.h"
#include "support/scratch_folder.h"
#include "tools/match/balanced_openings.h"
#include "tools/match/game_record.h"
#include "tools/match/match_options.h"
#include "tools/match/match_runner.h"
#include "tools/match/merge.h"
#include "tools/match/opening_maker.h"
#include "tools/match/openings.h"
#include "tools/match/results_file.h"

namespace tarvin::match {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MatchOptions, ReadsTheCommandLineAndRefusesBadValues) {
  MatchOptions o;
  std::string error;
  ASSERT_TRUE(parseMatchOptions({"--engine1", "bin/pbrain-x 'two words'", "--engine2=pbrain-x", "--size", "20x15",
                                 "--turn-time", "0", "--match-time", "60000", "--games", "20"},
                                o, error))
      << error;
  EXPECT_EQ(o.commands[0], (std::vector<std::string>{"bin/pbrain-x", "two words"}));
  EXPECT_EQ(o.names[0], "pbrain-x-1");  // equal program names are told apart
  EXPECT_EQ(o.names[1], "pbrain-x-2");
  EXPECT_EQ(o.width, 20);
  EXPECT_EQ(o.height, 15);
  EXPECT_EQ(o.time.matchMs, 60000);
  EXPECT_EQ(o.games, 20);

  const std::vector<std::vector<std::string>> bad = {
      {"--engine1", "a"},
      {"--engine1", "a", "--engine2", "b", "--size", "4"},
      {"--engine1", "a", "--engine2", "b", "--size", "21x15"},
      {"--engine1", "a", "--engine2", "b", "--turn-time", "0"},
      {"--engine1", "a", "--engine2", "b", "--games", "0"},
      {"--engine1", "a", "--engine2", "b", "--games", "2x"},
      {"--engine1", "a", "--engine2", "b", "--bogus", "1"},
      {"--engine1", "a", "--engine2", "b", "--seed"},
  };
  for (const auto& args : bad) {
    MatchOptions rejected;
    EXPECT_FALSE(parseMatchOptions(args, rejected, error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
}

TEST(Openings, ReadsOffsetsAndRefusesBrokenOpenings) {
  Opening opening;
  std::string error;
  ASSERT_TRUE(parseOpening("0,0, 1,-1, -2,2", opening, error)) << error;
  EXPECT_EQ(opening.offsets, (std::vector<Point>{{0, 0}, {1, -1}, {-2, 2}}));
  EXPECT_EQ(formatOpening(opening), "0,0, 1,-1, -2,2");
  for (const char* line : {"0,0, 1", "0,0, x,1", "0,0,", "0,0 1,1"}) {
    EXPECT_FALSE(parseOpening(line, opening, error)) << line;
  }

  struct Placement {
    const char* line;
    const char* error;  // empty: the opening fits
  };
  const Placement placements[] = {
      {"0,0, -7,-7, 7,7", ""},
      {"0,0, 8,0", "off the board"},
      {"0,0, 1,1, 0,0", "given twice"},
      {"0,0, 0,5, 1,0, 1,5, 2,0, 2,5, 3,0, 3,5, 4,0", "already ends the game"},
  };
  for (const auto& p : placements) {
    std::vector<Point> points;
    ASSERT_TRUE(parseOpening(p.line, opening, error));
    const bool fits = placeOpening(opening, 15, 15, points, error);
    EXPECT_EQ(fits, *p.error == 0) << p.line;
    if (!fits) {
      EXPECT_NE(error.find(p.error), std::string::npos) << p.line << ": " << error;
    }
  }
}

bool isPlainCopy(const fs::path& path) { return path.filename().string().ends_with(".plain.txt"); }

// A balanced file's openings with the scores of their comment lines. The openings must come
// from the rule's draw in its order; the number of openings drawn up to the last one kept (or
// all the rule has, when it ran out) is what the generator judged.
BalancedSet balancedSetOf(const std::string& text, const OpeningRule& rule) {
  BalancedSet set;
  std::istringstream lines(text);
  std::string line, error;
  OpeningScore score;
  bool scored = false;
  while (std::getline(lines, line)) {
    if (line.rfind("# ev ", 0) == 0) {
      score = OpeningScore{};
      scored = true;
      EXPECT_NO_THROW(score.ev = std::stoi(line.substr(5))) << line;
    } else if (!line.empty() && line[0] != '#') {
      EXPECT_TRUE(scored) << "no score above " << line;
      JudgedOpening judged{{}, score};
      EXPECT_TRUE(parseOpening(line, judged.opening, error)) << error;
      set.kept.push_back(judged);
      scored = false;
    }
  }
  OpeningDraw draw(rule);
  Opening drawn;
  for (const JudgedOpening& judged : set.kept) {
    bool found = false;
    while (!found && draw.next(drawn)) {
      ++set.candidates;
      found = drawn.offsets == judged.opening.offsets;
    }
    EXPECT_TRUE(found) << formatOpening(judged.opening) << " is not drawn by the rule in this order";
  }
  if (static_cast<int>(set.kept.size()) < rule.count) {
    while (draw.next(drawn)) ++set.candidates;
  }
  return set;
}

// A file's text without its "# Self-play:" lines, which tell how even the engine's games from it
// came out: they are written after the file is made and checked.
std::string withoutSelfPlayLines(const std::string& text) {
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("# Self-play:", 0) != 0) kept += line + "\n";
  }
  return kept;
}

// The engine program and board size a balanced file's name promises: "freestyle15.txt" is judged
// by pbrain-tarvin-freestyle on 15x15, "caro20.txt" by pbrain-tarvin on 20x20. False for a name
// that is no rule's word followed by a size.
bool promisedJudge(const fs::path& path, std::string& program, int& size) {
  const std::string stem = path.stem().string();
  for (const RuleNames& names : RuleCatalogue) {
    if (!stem.starts_with(names.word)) continue;
    const std::string digits = stem.substr(names.word.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    program = "pbrain-tarvin" + std::string(names.programSuffix);
    size = std::stoi(digits);
    return true;
  }
  return false;
}

// Every shipped file loads, fits both board sizes, and is exactly what its "Made by" line makes
// (less its self-play lines): for a balanced file, the rule's draw with the openings the engine
// judged balanced kept, judged by the engine of the rule and on the board its name says.
TEST(Openings, ShippedFilesAreValidAndRemade) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(TARVIN_OPENINGS_DIR)) {
    if (entry.path().extension() != ".txt" || isPlainCopy(entry.path())) continue;
    ++files;
    const std::string path = entry.path().string();
    std::vector<Opening> openings;
    std::string error;
    ASSERT_TRUE(readOpenings(path, openings, error)) << error;
    for (const Opening& o : openings) {
      std::vector<Point> points;
      for (int size : {15, 20}) EXPECT_TRUE(placeOpening(o, size, size, points, error)) << path << ": " << error;
    }
    const std::string text = withoutSelfPlayLines(readFile(entry.path()));
    const size_t made = text.find("# Made by: tarvin-make-openings ");
    ASSERT_NE(made, std::string::npos) << path;
    const std::vector<std::string> words = splitCommand(text.substr(made, text.find('\n', made) - made));
    OpeningRule rule;
    BalanceRule balance;
    ASSERT_TRUE(parseMakeOpeningsOptions({words.begin() + 4, words.end()}, rule, balance, error)) << path << ": " << error;
    if (!balance.on()) {
      EXPECT_EQ(text, openingsFileText(rule)) << path;
      continue;
    }
    std::string program;
    int size = 0;
    ASSERT_TRUE(promisedJudge(entry.path(), program, size)) << path << ": name it after its rule and board size";
    const std::vector<std::string> engine = splitCommand(balance.engine);
    ASSERT_FALSE(engine.empty()) << path;
    EXPECT_EQ(fs::path(engine[0]).filename().string(), program) << path;
    EXPECT_EQ(balance.width, size) << path;
    EXPECT_EQ(balance.height, size) << path;
    const BalancedSet set = balancedSetOf(text, rule);
    for (const JudgedOpening& judged : set.kept) {
      EXPECT_TRUE(judged.score.within(balance.centre, balance.limit)) << path << ": " << formatOpening(judged.opening);
    }
    EXPECT_EQ(text, balancedFileText(rule, balance, set)) << path;
  }
  EXPECT_GT(files, 0);
}

// The copies without comment lines, for match runners that refuse them, hold the same
// openings as their originals and nothing else.
TEST(Openings, PlainCopiesMatchTheirOriginals) {
  int copies = 0;
  for (const auto& entry : fs::directory_iterator(TARVIN_OPENINGS_DIR)) {
    if (!isPlainCopy(entry.path())) continue;
    ++copies;
    std::string name = entry.path().filename().string();
    const fs::path original = entry.path().parent_path() / name.replace(name.size() - 10, 10, ".txt");
    std::istringstream lines(readFile(original));
    std::string expected;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("#", 0) != 0) expected += line + "\n";
    }
    EXPECT_EQ(readFile(entry.path()), expected)
        << entry.path() << " is not the comment-free copy of " << original << "; remake it with\n  grep -v '^#' "
        << original.filename() << " > " << entry.path().filename();
    std::vector<Opening> plain, commented;
    std::string error;
    ASSERT_TRUE(readOpenings(entry.path().string(), plain, error)) << error;
    ASSERT_TRUE(readOpenings(original.string(), commented, error)) << error;
    ASSERT_EQ(plain.size(), commented.size());
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i].offsets, commented[i].offsets);
  }
  EXPECT_GT(copies, 0);
}

TEST(MatchStats, EloDifferenceAndItsErrorBar) {
  struct Case {
    int wins, draws, losses;
    double elo, error;
  };
  const double inf = INFINITY;
  const Case cases[] = {
      {10, 0, 10, 0.0, 163.32},
      {15, 0, 5, 190.85, 217.62},
      {6, 8, 6, 0.0, 122.82},  // draws narrow the bar
      {0, 20, 0, 0.0, 0.0},
      {5, 0, 0, inf, inf},
      {0, 1, 3, -338.04, inf},  // the bar reaches a score of 0%
      {0, 0, 0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    const EloEstimate e = eloDifference(c.wins, c.draws, c.losses);
    const std::string name = std::to_string(c.wins) + "/" + std::to_string(c.draws) + "/" + std::to_string(c.losses);
    if (std::isinf(c.elo)) {
      EXPECT_EQ(e.elo, c.elo) << name;
    } else {
      EXPECT_NEAR(e.elo, c.elo, 0.01) << name;
    }
    if (std::isinf(c.error)) {
      EXPECT_TRUE(std::isinf(e.error)) << name;
    } else {
      EXPECT_NEAR(e.error, c.error, 0.01) << name;
    }
  }
}

class FakeMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.names[0] = "alpha";
    options_.names[1] = "beta";
    options_.commands[0] = {TARVIN_FAKE_ENGINE, "first"};
    options_.commands[1] = {TARVIN_FAKE_ENGINE, "first"};
    options_.width = options_.height = 10;
    options_.time.turnMs = 1000;
    options_.graceMs = 200;
    options_.outDir = (dir_ / "out").string();
  }

  tarvin::testing::ScratchFolder scratch_;
  const fs::path& dir_ = scratch_.path();
  MatchOptions options_;
};

// Two openings, each played twice with colours swapped, two games at a time. The fakes play the
// same way whatever their colour, so each opening gives each engine one win.
TEST_F(FakeMatch, PlaysEachOpeningWithBothColoursAndWritesReplayableRecords) {
  std::ofstream(dir_ / "openings.txt") << "# two openings\n0,0, 1,0\n\n0,0, 0,1, 1,1\n";
  options_.openingsPath = (dir_ / "openings.txt").string();
  options_.games = 4;
  options_.concurrency = 2;
  std::ostringstream out;
  MatchTally tally;
  std::string error;
  ASSERT_TRUE(runMatch(options_, out, tally, error)) << error;
  EXPECT_EQ(tally.wins, 2);
  EXPECT_EQ(tally.losses, 2);
  EXPECT_NE(out.str().find("score 2.0/4 (50.0%)"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Elo difference alpha - beta: +0.0 +/- "), std::string::npos) << out.str();
  EXPECT_NE(readFile(fs::path(options_.outDir) / "match.log").find("score 2.0/4"), std::string::npos);

  std::vector<std::string> blacks;
  for (const char* name : {"game-001.txt", "game-002.txt", "game-003.txt", "game-004.txt"}) {
    GameRecord record;
    ASSERT_TRUE(readGameRecord((fs::path(options_.outDir) / name).string(), record, error)) << error;
    blacks.push_back(record.black);
    ASSERT_EQ(record.result.substr(record.result.find(' ') + 1), "five") << name;
    // Replaying the record on a fresh board ends in the five it reports, on its last move.
    CaroBoard board(record.width, record.height);
    Stone colour = Stone::Black;
    for (Point p : record.opening) {
      ASSERT_EQ(board.play(p, colour), Verdict::Continue) << name;
      colour = opponentOf(colour);
    }
    ASSERT_FALSE(record.moves.empty());
    for (size_t i = 0; i < record.moves.size(); ++i) {
      const Verdict v = board.play(record.moves[i], colour);
      EXPECT_EQ(v, i + 1 == record.moves.size() ? Verdict::Win : Verdict::Continue) << name << " move " << i;
      colour = opponentOf(colour);
    }
    EXPECT_EQ(record.result.substr(0, 3), colour == Stone::White ? "1-0" : "0-1") << name;
  }
  EXPECT_EQ(blacks, (std::vector<std::string>{"alpha", "beta", "alpha", "beta"}));
}

TEST_F(FakeMatch, CountsFailuresAgainstTheEngineThatFailed) {
  options_.commands[1] = {TARVIN_FAKE_ENGINE, "crash"};
  options_.games = 2;
  std::ostringstream out;
  MatchTally tally;
  std::string error;
  ASSERT_TRUE(runMatch(options_, out, tally, error)) << error;
  EXPECT_EQ(tally.wins, 2);
  EXPECT_EQ(tally.crashes[0], 0);
  EXPECT_EQ(tally.crashes[1], 2);
  EXPECT_NE(out.str().find("crashes: alpha 0, beta 2"), std::string::npos) << out.str();
}

// Every game of the match has its record, its results line and a place in the pair counts.
void expectRecordsAndResults(const fs::path& dir, const MatchTally& tally) {
  ResultsHeader header;
  std::vector<GameOutcome> outcomes;
  std::string error;
  ASSERT_TRUE(readResults((dir / ResultsFileName).string(), header, outcomes, error)) << error;
  EXPECT_EQ(static_cast<int>(outcomes.size()), tally.games());
  EXPECT_EQ(tally.pairs.pairs() * 2, tally.games());
  EXPECT_TRUE(tally.unpaired.empty());
  int records = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    records += entry.path().filename().string().rfind("game-", 0) == 0;
  }
  EXPECT_EQ(records, tally.games());
}

// An engine that loses every game by an illegal move: the test accepts H1 once the ratio
// reaches log(19) = 2.94, after about 53 pairs for H1 = 20 Elo, long before the budget. Two
// games at a time: the pair begun when the test decides is still finished.
TEST_F(FakeMatch, TheTestStopsWhenOneEngineAlwaysWins) {
  options_.commands[1] = {TARVIN_FAKE_ENGINE, "garbage"};
  options_.games = 400;
  options_.concurrency = 2;
  options_.sprt = SprtSettings{0, 20, 0.05, 0.05};
  std::ostringstream out;
  MatchTally tally;
  std::string error;
  ASSERT_TRUE(runMatch(options_, out, tally, error)) << error;
  EXPECT_EQ(tally.wins, tally.games());
  EXPECT_GE(tally.pairs.counts[4], 52);
  EXPECT_LE(tally.pairs.counts[4], 56);
  EXPECT_GE(sprtLlr(tally.pairs, *options_.sprt), sprtUpperBound(*options_.sprt));
  EXPECT_NE(out.str().find("The test stopped the match after"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("SPRT logistic Elo [0, 20], alpha 0.05, beta 0.05: LLR +"), std::string::npos);
  EXPECT_NE(out.str().find(", pairs 0 0 0 0 " + std::to_string(tally.pairs.counts[4]) + ": H1 accepted"),
            std::string::npos);
  expectRecordsAndResults(options_.outDir, tally);
}

// Two engines that play alike split every pair: with 20 pairs the test has not seen enough,
// and the match plays its whole budget.
TEST_F(FakeMatch, TheTestDoesNotStopEarlyBetweenEqualEngines) {
  options_.openingsPath = (fs::path(TARVIN_OPENINGS_DIR) / "tight3.txt").string();
  options_.games = 40;
  options_.sprt = SprtSettings{0, 20, 0.05, 0.05};
  std::ostringstream out;
  MatchTally tally;
  std::string error;
  ASSERT_TRUE(runMatch(options_, out, tally, error)) << error;
  EXPECT_EQ(tally.games(), 40);
  EXPECT_EQ(tally.pairs.counts[2], 20);
  const double llr = sprtLlr(tally.pairs, *options_.sprt);
  EXPECT_LT(llr, 0);
  EXPECT_GT(llr, sprtLowerBound(*options_.sprt));
  EXPECT_EQ(out.str().find("accepted"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("stopped"), std::string::npos);
  EXPECT_NE(out.str().find("SPRT after 20 pairs: LLR -"), std::string::npos);
  expectRecordsAndResults(options_.outDir, tally);
}

// One match played whole and in three shards with the same seed: the shards play the same
// games (number, opening, colours, result), and merging them gives the same summary. The two
// fakes fill the board from one corner in different orders; openings with stones near that
// corner make the results depend on opening and colour.
TEST_F(FakeMatch, ThreeShardsMergeIntoTheWholeMatch) {
  options_.commands[1] = {TARVIN_FAKE_ENGINE, "column"};
  std::ofstream(dir_ / "openings.txt") << "-5,-3, -3,-5, 0,0\n0,0, -5,-1\n0,0, -1,-5\n-5,-1, 0,0\n-1,-5, 0,0\n"
                                          "0,0, -5,-1, 1,1\n0,0, -3,-5, -5,-2\n-5,-2, -2,-5, 1,1, 0,0\n";
  options_.openingsPath = (dir_ / "openings.txt").string();
  options_.games = 22;  // 11 pairs, so the shards differ in size
  options_.seed = 5;
  options_.sprt = SprtSettings{};
  const fs::path whole = dir_ / "whole";
  options_.outDir = whole.string();
  std::ostringstream wholeOut;
  MatchTally wholeTally;
  std::string error;
  ASSERT_TRUE(runMatch(options_, wholeOut, wholeTally, error)) << error;
  ASSERT_EQ(wholeTally.games(), 22);
  int kinds = 0;
  for (long long c : wholeTally.pairs.counts) kinds += c > 0;
  EXPECT_GE(kinds, 3) << "the fakes should not split every pair alike";

  std::vector<std::string> shardDirs;
  for (int index = 1; index <= 3; ++index) {
    options_.shard = {index, 3};
    options_.outDir = (dir_ / ("shard" + std::to_string(index))).string();
    options_.concurrency = index;  // how a shard plays does not change what it plays
    shardDirs.push_back(options_.outDir);
    std::ostringstream out;
    MatchTally tally;
    ASSERT_TRUE(runMatch(options_, out, tally, error)) << error;
    EXPECT_NE(out.str().find("shard " + std::to_string(index) + "/3"), std::string::npos) << out.str();
  }

  auto lines = [](const std::vector<fs::path>& dirs) {
    std::set<std::string> set;
    for (const auto& dir : dirs) {
      ResultsHeader header;
      std::vector<GameOutcome> outcomes;
      std::string why;
      EXPECT_TRUE(readResults((dir / ResultsFileName).string(), header, outcomes, why)) << why;
      for (const auto& o : outcomes) set.insert(resultLineText(o));
      for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("game-", 0) == 0) set.insert(entry.path().filename().string());
      }
    }
    return set;
  };
  EXPECT_EQ(lines({shardDirs.begin(), shardDirs.end()}), lines({whole}));

  std::ostringstream merged;
  MatchTally mergedTally;
  ASSERT_TRUE(mergeResults(shardDirs, merged, mergedTally, error)) << error;
  EXPECT_EQ(mergedTally.wins, wholeTally.wins);
  EXPECT_EQ(mergedTally.draws, wholeTally.draws);
  EXPECT_EQ(mergedTally.losses, wholeTally.losses);
  EXPECT_EQ(formatPairCounts(mergedTally.pairs), formatPairCounts(wholeTally.pairs));
  const std::string summary = formatSummary(wholeTally, "alpha", "beta", &*options_.sprt);
  EXPECT_NE(merged.str().find(summary), std::string::npos) << merged.str() << "\n---\n" << summary;
  EXPECT_NE(merged.str().find("shard 2/3 of 22 games, seed 5: 8 of 8 games played"), std::string::npos) << merged.str();

  // A game merged twice, or shards of another match, are refused.
  shardDirs.push_back(whole.string());
  EXPECT_FALSE(mergeResults(shardDirs, merged, mergedTally, error));
  EXPECT_NE(error.find("is in both"), std::string::npos) << error;
  options_.names[1] = "gamma";
  options_.shard = {1, 1};
  options_.games = 2;
  options_.outDir = (dir_ / "other").string();
  std::ostringstream ignored;
  ASSERT_TRUE(runMatch(options_, ignored, wholeTally, error)) << error;
  EXPECT_FALSE(mergeResults({shardDirs[0], options_.outDir}, merged, mergedTally, error));
  EXPECT_NE(error.find("another match"), std::string::npos) << error;
}

TEST_F(FakeMatch, RefusesAnOpeningThatDoesNotFitTheBoard) {
  std::ofstream(dir_ / "openings.txt") << "0,0\n0,0, 6,0\n";
  options_.openingsPath = (dir_ / "openings.txt").string();
  std::ostringstream out;
  MatchTally tally;
  std::string error;
  EXPECT_FALSE(runMatch(options_, out, tally, error));
  EXPECT_NE(error.find("opening 2: stone 6,0 is off the board"), std::string::npos) << error;
}

}  // namespace
}  // namespace tarvin::match
