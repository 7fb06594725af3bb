// The swap2 decision and the benchmark as a real process shows them: answer times, the output
// written straight to standard output, exit codes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "e2e/engine.h"

namespace tarvin {
namespace {

using Clock = std::chrono::steady_clock;
// BENCH's node count under the learned evaluation, as its weights stand.
constexpr unsigned long long LearnedBenchNodes = 21'848'682;
// And under the network, as its weights (eval/network/caro_network.bin) stand.
constexpr unsigned long long NetworkBenchNodes = 41'541'888;
using std::chrono::milliseconds;


// The next line that is not a message, waiting up to the timeout.
std::optional<std::string> decision(ChildProcess& engine, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (true) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    std::optional<std::string> line = engine.readLine(left);
    if (!line || !line->starts_with("MESSAGE ")) return line;
  }
}

// Whether the line is "SWAP", one point "x,y" or two points "x,y x,y" on a 15 x 15 board.
bool isSwap2Answer(const std::string& line) {
  if (line == "SWAP") return true;
  int x1, y1, x2, y2;
  char end;
  const int read = std::sscanf(line.c_str(), "%d,%d %d,%d%c", &x1, &y1, &x2, &y2, &end);
  auto onBoard = [](int v) { return v >= 0 && v < 15; };
  return (read == 2 || read == 4) && onBoard(x1) && onBoard(y1) &&
         (read == 2 || (onBoard(x2) && onBoard(y2)));
}

TEST(Swap2Process, AnswersThreeStonesWithinTheTurnTime) {
  ScratchFolder folder;
  ChildProcess engine(EnginePath, {"hash_size", "16384"}, folder.path());
  engine.writeLine("START 15");
  ASSERT_EQ(engine.readLine(), "OK");
  engine.writeLine("INFO TIMEOUT_TURN 2000");
  engine.writeLine("INFO TIME_LEFT 100000");
  // Three quiet stones: the engine weighs them, then tries to balance them with two more.
  const auto asked = Clock::now();
  engine.writeLine("SWAP2BOARD\n7,7\n8,8\n9,7\nDONE");
  const std::optional<std::string> answer = decision(engine, milliseconds(20000));
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - asked);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(isSwap2Answer(*answer)) << *answer;
  // Twice the turn and a second more, which a loaded or sanitized run still makes; the deadline
  // itself is checked against a test clock in the swap2 unit tests.
  EXPECT_LT(took.count(), 2 * 2000 + 1000);
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(BenchProcess, PrintsFortyLinesAndExitsWithoutReadingInput) {
  ScratchFolder folder;
  // BENCH anywhere among the words; standard input stays open and unread.
  ChildProcess engine(EnginePath, {"hash_size", "65536", "bench"}, folder.path());
  std::vector<std::string> lines;
  while (std::optional<std::string> line = engine.readLine(std::chrono::minutes(5)))
    lines.push_back(*line);
  EXPECT_EQ(engine.waitExit(), 0);
  ASSERT_EQ(lines.size(), 40u);
  for (int k = 1; k <= 39; ++k)
    EXPECT_EQ(lines[static_cast<size_t>(k - 1)], "Position: " + std::to_string(k) + "/39");
  unsigned long long ms = 0, nodes = 0, nps = 0;
  char end = 0;
  ASSERT_EQ(std::sscanf(lines[39].c_str(), "Time(ms) %llu Nodes %llu nps %llu%c", &ms, &nodes, &nps,
                        &end),
            3)
      << lines[39];
  EXPECT_GT(nodes, 0u);
  EXPECT_EQ(nps, nodes * 1000 / ms);
}

// The benchmark's node count is the search's fingerprint, one for each evaluation and each rule: a
// change that should not alter a search decision keeps them exactly, and one that does changes
// these numbers and says why. The learned one's and the network's differ from the standard one's
// because their evaluations do; freestyle's and standard's from Caro's because the same stored
// positions hold other fives and fours under those rules.
TEST(BenchProcess, NodeCountIsTheSearchsFingerprint) {
#ifndef TARVIN_RELEASE_ENGINE
  GTEST_SKIP() << "the benchmark's 39 deep searches need a Release engine";
#endif
  const struct {
    std::vector<std::string> words;
    unsigned long long nodes;
  } cases[] = {
      {{"bench"}, 33'612'052u},
      {{"evaluation", "learned", "bench"}, LearnedBenchNodes},
      {{"evaluation", "network", "bench"}, NetworkBenchNodes},
      {{"rule", "freestyle", "bench"}, 2'876'571u},
      {{"rule", "standard", "bench"}, 2'188'619u},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    ChildProcess engine(EnginePath, c.words, folder.path());
    std::string last;
    while (std::optional<std::string> line = engine.readLine(std::chrono::minutes(5))) last = *line;
    EXPECT_EQ(engine.waitExit(), 0);
    unsigned long long ms = 0, nodes = 0;
    ASSERT_EQ(std::sscanf(last.c_str(), "Time(ms) %llu Nodes %llu", &ms, &nodes), 2) << last;
    EXPECT_EQ(nodes, c.nodes) << c.words.size();
  }
}

}  // namespace
}  // namespace tarvin
