// The engine's memory as a tournament judge sees it: the peak resident size from the process's
// start stays under the manager's limit while the table takes most of it, and emptying a big
// table leaves the engine answering at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

#include "e2e/engine.h"

namespace tarvin {
namespace {

using namespace std::chrono_literals;

// A field of /proc/PID/status in bytes ("VmHWM", the peak resident size; "VmRSS", the current).
uint64_t statusBytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(field + ":")) return std::stoull(line.substr(field.size() + 1)) * 1024;
  return 0;
}

// Reads lines until one that is not a MESSAGE; empty when none came in time.
std::string nextReply(ChildProcess& engine, std::chrono::milliseconds timeout) {
  while (auto line = engine.readLine(timeout))
    if (!line->starts_with("MESSAGE")) return *line;
  return {};
}

// A quiet middle game on 15 x 15, 40 stones, the engine to move.
constexpr const char* MiddleGame[] = {
    "7,5,2",  "5,5,1",  "12,5,2", "10,5,1",  "4,6,2",   "6,6,1",  "9,6,2",   "7,6,1",
    "10,6,2", "11,6,1", "3,7,2",  "4,7,1",   "5,7,2",   "10,7,1", "6,7,2",   "4,8,1",
    "7,7,2",  "6,8,1",  "8,7,2",  "8,8,1",   "5,8,2",   "10,8,1", "11,8,2",  "4,9,1",
    "5,9,2",  "7,9,1",  "6,10,2", "11,9,1",  "13,10,2", "5,10,1", "7,11,2",  "9,10,1",
    "9,11,2", "11,10,1", "13,11,2", "12,10,1", "8,12,2", "9,12,1", "10,12,2", "9,13,1"};

bool sanitized() {
#ifdef TARVIN_SANITIZED
  return true;  // the sanitizers' shadow memory is part of what the process holds
#else
  return false;
#endif
}

TEST(MemoryProcess, PeakStaysUnderTheManagersLimitFromTheStart) {
  if (sanitized()) GTEST_SKIP() << "memory figures of an instrumented engine mean nothing";
  struct Case {
    uint64_t limit;
    uint64_t heldAtLeast;  // resident after the search: the table took its share
  };
  const Case cases[] = {{uint64_t{64} << 20, 0}, {350'000'000, uint64_t{250} << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    ScratchFolder folder;
    ChildProcess engine(EnginePath, {}, folder.path());
    // As a manager starts a game: the board, then the settings, then the position.
    engine.writeLine("START 15");
    ASSERT_EQ(nextReply(engine, 2s), "OK");
    engine.writeLine("INFO MAX_MEMORY " + std::to_string(c.limit));
    engine.writeLine("INFO TIMEOUT_MATCH 1000000");
    engine.writeLine("INFO TIMEOUT_TURN 5000");
    engine.writeLine("INFO TIME_LEFT 1000000");
    engine.writeLine("BOARD");
    for (const char* stone : MiddleGame) engine.writeLine(stone);
    engine.writeLine("DONE");
    const std::string move = nextReply(engine, 15s);
    ASSERT_NE(move.find(','), std::string::npos) << move;
    const uint64_t peak = statusBytes(engine.pid(), "VmHWM");
    const uint64_t held = statusBytes(engine.pid(), "VmRSS");
    EXPECT_GT(peak, 0u);
    EXPECT_LE(peak, c.limit);
    EXPECT_GE(held, c.heldAtLeast);
    engine.writeLine("END");
    EXPECT_EQ(engine.waitExit(), 0);
  }
}

TEST(MemoryProcess, ClearingABigTableAnswersAtOnce) {
  if (sanitized()) GTEST_SKIP() << "a 4 GiB table is too much for the sanitizers' shadow memory";
  ScratchFolder folder;
  ChildProcess engine(EnginePath, {}, folder.path());
  engine.writeLine("INFO HASH_SIZE 4194304");  // KiB: 4 GiB
  ASSERT_EQ(engine.readLine(10s), "MESSAGE INFO HASH_SIZE 4294967296");
  engine.writeLine("START 15");
  ASSERT_EQ(nextReply(engine, 10s), "OK");
  engine.writeLine("INFO TIMEOUT_TURN 300");
  engine.writeLine("BEGIN");
  ASSERT_NE(nextReply(engine, 5s).find(','), std::string::npos);
  const auto sent = std::chrono::steady_clock::now();
  engine.writeLine("YXHASHCLEAR");
  engine.writeLine("ABOUT");
  const std::string about = nextReply(engine, 5s);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
  EXPECT_TRUE(about.starts_with("name=\"Tarvin\"")) << about;
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

}  // namespace
}  // namespace tarvin
