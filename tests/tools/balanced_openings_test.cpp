// Balanced openings: the generator's command line, reading the engine's score, judging an
// opening with an engine process, and keeping the balanced ones in draw order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/match/balanced_openings.h"
#include "tools/match/match_options.h"
#include "tools/match/opening_judge.h"
#include "tools/match/opening_maker.h"

namespace tarvin::match {
namespace {

// A line that does not parse fails the test without stopping it, since EXPECT_TRUE is not fatal;
// the caller then goes on with whatever the opening holds.
Opening openingOf(const std::string& line) {
  Opening opening;
  std::string error;
  EXPECT_TRUE(parseOpening(line, opening, error)) << error;
  return opening;
}

TEST(MakeOpeningsOptions, ReadBackTheCommandTheyMake) {
  OpeningRule rule;
  BalanceRule balance;
  std::string error;
  // The engine's command, spaces included, is one argument here. That makes the round trip below
  // depend on how the made command quotes it.
  ASSERT_TRUE(parseMakeOpeningsOptions({"--count", "120", "--stones", "2-4", "--radius", "3", "--seed", "20",
                                        "--engine", "build/pbrain-tarvin HASH_SIZE 1024", "--size", "20x15",
                                        "--depth", "6", "--nodes", "50000", "--centre", "-30", "--limit", "40",
                                        "--timeout", "900"},
                                       rule, balance, error))
      << error;
  EXPECT_EQ(rule.count, 120);
  EXPECT_EQ(rule.radius, 3);
  EXPECT_EQ(balance.engine, "build/pbrain-tarvin HASH_SIZE 1024");
  EXPECT_EQ(balance.width, 20);
  EXPECT_EQ(balance.height, 15);
  EXPECT_EQ(balance.nodes, 50000);
  EXPECT_EQ(balance.timeoutMs, 900);

  // The "Made by" line gives the same rule and judging back (the wait limit changes no result).
  const std::string command = makeOpeningsCommand(rule, balance);
  // Splitting has to undo that quoting: the engine's path and its HASH_SIZE words must come back
  // as a single word, or the second parse would see stray arguments.
  const std::vector<std::string> words = splitCommand(command);
  OpeningRule rule2;
  BalanceRule balance2;
  // The first word is the program's name, which the parser does not take.
  ASSERT_TRUE(parseMakeOpeningsOptions({words.begin() + 1, words.end()}, rule2, balance2, error)) << command;
  // Comparing the whole text also covers the settings not compared one by one, such as the seed
  // and the stone range.
  EXPECT_EQ(makeOpeningsCommand(rule2, balance2), command);
  EXPECT_EQ(balance2.engine, balance.engine);
  EXPECT_EQ(balance2.depth, 6);
  EXPECT_EQ(balance2.limit, 40);
  EXPECT_EQ(balance2.centre, -30);
  EXPECT_EQ(balance2.height, 15);
  // Without an engine the line is the plain rule's, as in the files made before balancing.
  EXPECT_EQ(makeOpeningsCommand(rule, BalanceRule{}),
            "tarvin-make-openings --count 120 --stones 2-4 --radius 3 --seed 20");

  // Each list breaks one rule: a missing value, a zero count, a reversed range, a radius or size
  // too large, a blank engine, a negative limit, a sign without digits or an unknown option.
  const std::vector<std::vector<std::string>> bad = {
      {"--count"},
      {"--count", "0"},
      {"--stones", "4-2"},
      {"--radius", "5"},
      {"--depth", "8"},  // judging settings without an engine
      {"--engine", "  "},
      {"--engine", "e", "--size", "21"},
      {"--engine", "e", "--limit", "-1"},
      {"--engine", "e", "--centre", "+"},
      {"--centre", "80"},  // judging settings without an engine
      {"--engine", "e", "--bogus", "1"},
  };
  for (const auto& args : bad) {
    OpeningRule r;
    BalanceRule b;
    EXPECT_FALSE(parseMakeOpeningsOptions(args, r, b, error)) << args.front();
    EXPECT_FALSE(error.empty());
  }
}

TEST(SearchScore, ReadsTheBestLinesScore) {
  struct Case {
    const char* line;
    bool read;
    int depth, ev, mate;
  };
  // The depth is the first number of the pair, so 8-9 reads as 8. A mate score keeps its sign, +M7
  // giving 7 and -M4 giving -4, and M3 without a sign is refused.
  const Case cases[] = {
      {"MESSAGE depth 8-9 ev 100 n 4861 n/ms 7 tm 638 pv Xg6 Oi8", true, 8, 100, 0},
      {"MESSAGE depth 10-13 ev -37 lowerbound n 52k n/ms 72 tm 723 pv h8", true, 10, -37, 0},
      {"MESSAGE depth 3-3 multipv 1 ev 0 n 10 pv h8", true, 3, 0, 0},
      {"message depth 12-20 ev +M7 n 2M pv h8", true, 12, 0, 7},
      {"MESSAGE depth 5-6 ev -M4 n 900 pv h8", true, 5, 0, -4},
      {"MESSAGE depth 3-3 multipv 2 ev 50 n 10 pv h9", false, 0, 0, 0},  // not the best line
      {"MESSAGE :-[ 30 -> -60", false, 0, 0, 0},
      {"MESSAGE depth 8-9 n 10 pv h8", false, 0, 0, 0},
      {"MESSAGE depth 8-9 ev M3 n 10", false, 0, 0, 0},
      {"MESSAGE depth x ev 3", false, 0, 0, 0},
      {"7,7", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto score = parseSearchScore(c.line);
    ASSERT_EQ(score.has_value(), c.read) << c.line;
    // A refused line holds no score, so there is nothing to dereference.
    if (!score) continue;
    EXPECT_EQ(score->depth, c.depth) << c.line;
    EXPECT_EQ(score->ev, c.ev) << c.line;
    EXPECT_EQ(score->mate, c.mate) << c.line;
  }
  // A decided game is never balanced: even a limit of 31000 does not let a mate score in.
  OpeningScore decided;
  decided.mate = 7;
  EXPECT_FALSE(decided.within(0, 31000));
  EXPECT_EQ(decided.text(), "+M7");
}

TEST(SearchScore, KeepsScoresWithinTheLimitOfTheCentre) {
  struct Case {
    int ev, centre, limit;
    bool kept;
  };
  // Both ends of the range count as within. Around 80 with limit 40 that is 40 to 120, so 39 and
  // 121 fall out, and so does 0, which a range around zero would keep.
  const Case cases[] = {
      {60, 0, 60, true},  {-60, 0, 60, true},  {61, 0, 60, false},  {-61, 0, 60, false},
      {120, 80, 40, true}, {40, 80, 40, true}, {39, 80, 40, false}, {121, 80, 40, false}, {0, 80, 40, false},
  };
  for (const Case& c : cases) {
    OpeningScore score;
    score.ev = c.ev;
    EXPECT_EQ(score.within(c.centre, c.limit), c.kept) << c.ev << " around " << c.centre << " +-" << c.limit;
  }
}

// The mode follows the program's path in the engine command, so the fake receives it as an
// argument. Depth 5 is what the judge test expects to see reported back.
BalanceRule fakeRule(const std::string& mode) {
  BalanceRule rule;
  rule.engine = std::string(TARVIN_FAKE_ENGINE) + " " + mode;
  rule.depth = 5;
  return rule;
}

// The fake's score is 100 x (its stones - the other side's) + 10 x all stones, from the last of
// its information lines, at the depth it was told.
TEST(EngineJudge, GivesTheEngineTheSideToMoveAndReadsItsLastScore) {
  struct Case {
    const char* opening;
    int width, height, ev;
  };
  // Two stones, one each, give 100 x 0 + 10 x 2 = 20. With three, white has one against two: 100 x
  // (1 - 2) + 30 = -70. Four are even again and give 40; the offset 9 in the last one needs the
  // wider board.
  const Case cases[] = {
      {"0,0, 1,0", 15, 15, 20},
      {"0,0, 1,0, 0,1", 15, 15, -70},  // white to move holds one stone of three
      {"0,0, 1,0, 0,1, 9,-7", 20, 15, 40},
  };
  for (const Case& c : cases) {
    BalanceRule rule = fakeRule("scored");
    rule.width = c.width;
    rule.height = c.height;
    EngineJudge judge(rule);
    OpeningScore score;
    std::string error;
    ASSERT_TRUE(judge.judge(openingOf(c.opening), score, error)) << c.opening << ": " << error;
    EXPECT_EQ(score.ev, c.ev) << c.opening;
    EXPECT_EQ(score.depth, 5) << c.opening;
  }
}

TEST(EngineJudge, FailsWithTheReasonAndLeavesNoEngine) {
  struct Case {
    const char* mode;
    const char* opening;
    const char* error;
  };
  // Every mode but the last makes the engine itself fail. The last has a working engine and a bad
  // opening: a 15-wide board has 7 points on each side of its centre, so offset 8 lies outside.
  const Case cases[] = {
      {"first", "0,0, 1,0", "without a search information line"},
      {"crash", "0,0, 1,0", "ended during its search"},
      {"refuse", "0,0, 1,0", "refused START 15"},
      {"garbage", "0,0, 1,0", "unreadable reply 'pass'"},
      {"slow 5000", "0,0, 1,0", "no move within 200 ms"},
      {"scored", "0,0, 8,0", "off the board"},
  };
  for (const Case& c : cases) {
    BalanceRule rule = fakeRule(c.mode);
    // Short, so that the slow case runs into the limit quickly; its message must quote this
    // number.
    rule.timeoutMs = 200;
    EngineJudge judge(rule);
    OpeningScore score;
    std::string error;
    EXPECT_FALSE(judge.judge(openingOf(c.opening), score, error)) << c.mode;
    // Only a part of the message is compared, so the wording around the reason may change.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.mode << ": " << error;
  }
  // A program that does not exist is reported by judge() through its result and error text, like
  // the other failures.
  BalanceRule missing;
  missing.engine = "/nonexistent/pbrain-none";
  EngineJudge judge(missing);
  OpeningScore score;
  std::string error;
  EXPECT_FALSE(judge.judge(openingOf("0,0, 1,0"), score, error));
  EXPECT_NE(error.find("cannot start"), std::string::npos) << error;
}

// With the fake, openings of an even number of stones score 20 or 40 and are kept under a
// limit of 60; those of three stones score -70 and are dropped.
TEST(BalancedOpenings, KeepsTheBalancedOnesInDrawOrderUntilTheCount) {
  OpeningRule rule;
  rule.count = 6;
  rule.seed = 9;
  BalanceRule balance = fakeRule("scored");
  EngineJudge engine(balance);
  // Adapts the judge object to the callable that makeBalancedOpenings takes. It holds the engine
  // by reference, so the engine must outlive the run.
  auto judge = [&](const Opening& o, OpeningScore& s, std::string& e) { return engine.judge(o, s, e); };
  std::vector<int> reported;
  BalancedSet set;
  std::string error;
  ASSERT_TRUE(makeBalancedOpenings(rule, balance, judge, set, error,
                                   [&](int number, const JudgedOpening&, bool) { reported.push_back(number); }))
      << error;

  // Works out the expected result independently: a second draw from the same rule and seed repeats
  // the sequence, and an even number of stones stands in for the engine's verdict. Counting stops
  // at the sixth kept opening, as the run should.
  std::vector<Opening> expected;
  OpeningDraw draw(rule);
  Opening drawn;
  int candidates = 0;
  while (expected.size() < 6u && draw.next(drawn)) {
    ++candidates;
    if (drawn.offsets.size() % 2 == 0) expected.push_back(drawn);
  }
  // Fatal, because the loop below indexes six kept openings.
  ASSERT_EQ(set.kept.size(), 6u);
  EXPECT_EQ(set.candidates, candidates);
  // Were all the first six openings kept, the test would pass without showing that anything is
  // dropped.
  EXPECT_GT(candidates, 6) << "the draw gave no three-stone opening to drop";
  // The callback is told of each opening judged, dropped ones included, so its calls match the
  // candidates and not the kept ones.
  EXPECT_EQ(static_cast<int>(reported.size()), candidates);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(set.kept[i].opening.offsets, expected[i].offsets) << i;
    // Kept openings have as many black stones as white, so the difference term is zero and only 10
    // per stone remains.
    EXPECT_EQ(set.kept[i].score.ev, 10 * static_cast<int>(expected[i].offsets.size())) << i;
  }
  const std::string text = balancedFileText(rule, balance, set);
  EXPECT_NE(text.find("Kept 6 of the first " + std::to_string(candidates) + " openings drawn"), std::string::npos)
      << text;
  // An even number of stones leaves black to move; a two-stone opening would be headed "# ev 20,
  // black to move".
  const std::string first = "# ev " + std::to_string(10 * expected[0].offsets.size()) + ", black to move\n" +
                            formatOpening(expected[0]) + "\n";
  // Joining both strings checks the order too: the first kept opening must come directly after the
  // command line. The engine and its mode stand in quotes as one word.
  EXPECT_NE(text.find("# Made by: tarvin-make-openings --count 6 --stones 2-4 --radius 2 --seed 9 --engine '" +
                      std::string(TARVIN_FAKE_ENGINE) + " scored' --size 15 --depth 5 --limit 60\n" + first),
            std::string::npos)
      << text;

  // A failed judgement ends the run and names the opening.
  int calls = 0;
  // Accepts two openings with a score of 0, then fails on the third call, well before the count of
  // six is reached.
  auto failing = [&](const Opening&, OpeningScore& s, std::string& e) {
    s.ev = 0;
    e = "stuck";
    return ++calls < 3;
  };
  EXPECT_FALSE(makeBalancedOpenings(rule, balance, failing, set, error));
  // rfind from position 0 can match only at the start, so this checks that the message begins with
  // the opening.
  EXPECT_EQ(error.rfind("opening 0,0", 0), 0u) << error;
  EXPECT_NE(error.find(": stuck"), std::string::npos) << error;
}

}  // namespace
}  // namespace tarvin::match
