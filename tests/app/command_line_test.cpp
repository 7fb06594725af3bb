// Tests of reading the start-up words.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tarvin {
namespace {

constexpr int64_t GiB = int64_t{1} << 30;

struct CommandLineCase {
  std::vector<std::string> words;
  CommandLineSettings expected;
};

TEST(ParseCommandLine, ReadsKeywordsAndTheirValues) {
  const CommandLineCase cases[] = {
      {{}, {1, 1, GiB, false, "", ""}},
      {{"THREADS", "4", "MULTIPV", "3", "HASH_SIZE", "4096"}, {4, 3, 4 << 20, false, "", ""}},
      {{"threads", "4", "Bench", "hash_size", "1"}, {4, 1, 1024, true, "", ""}},
      {{"THREADS", "0", "MULTIPV", "0", "HASH_SIZE", "0"}, {1, 1, GiB, false, "", ""}},
      {{"THREADS", "-3", "HASH_SIZE", "-5"}, {1, 1, GiB, false, "", ""}},
      // A number is the word's leading integer; a word without one counts as 0.
      {{"THREADS", "2x", "MULTIPV", "x2"}, {2, 1, GiB, false, "", ""}},
      // A keyword takes the next word as its value even when that word is a keyword.
      {{"THREADS", "BENCH"}, {1, 1, GiB, false, "", ""}},
      {{"DATABASE", "THREADS", "2"}, {1, 1, GiB, false, "THREADS", ""}},
      // As the last word a keyword changes nothing.
      {{"HASH_SIZE", "8", "HASH_SIZE"}, {1, 1, 8192, false, "", ""}},
      {{"THREADS"}, {1, 1, GiB, false, "", ""}},
      {{"DATABASE"}, {1, 1, GiB, false, "", ""}},
      {{"COMMANDS"}, {1, 1, GiB, false, "", ""}},
      // The database path keeps its case; the start-up text turns "#" and "$" into blanks and breaks.
      {{"database", "/Games/My.db", "TRACE", "DEBUG", "INFO", "WARN", "ERROR", "other"},
       {1, 1, GiB, false, "/Games/My.db", ""}},
      {{"commands", "Start#15$begin$"}, {1, 1, GiB, false, "", "Start 15\nbegin\n"}},
      // A size too large to hold in bytes stays as large as it can be.
      {{"HASH_SIZE", "99999999999999999999"}, {1, 1, INT64_MAX / 1024 * 1024, false, "", ""}},
  };
  for (const CommandLineCase& c : cases) {
    std::ostringstream words;
    for (const std::string& word : c.words) words << word << ' ';
    CommandLineSettings settings = parseCommandLine(c.words);
    EXPECT_EQ(settings.threadCount, c.expected.threadCount) << words.str();
    EXPECT_EQ(settings.multiPvCount, c.expected.multiPvCount) << words.str();
    EXPECT_EQ(settings.hashBytes, c.expected.hashBytes) << words.str();
    EXPECT_EQ(settings.bench, c.expected.bench) << words.str();
    EXPECT_EQ(settings.databasePath, c.expected.databasePath) << words.str();
    EXPECT_EQ(settings.startupCommands, c.expected.startupCommands) << words.str();
  }
}

}  // namespace
}  // namespace tarvin
