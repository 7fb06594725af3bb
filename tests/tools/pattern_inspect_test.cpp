// pattern-inspect run as a real process: one reply line for every line read, errors included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the built program with a batch of lines on its standard input and compares its output with
// the expected replies by position. The program is looked for one folder above the test binary's
// own, so /b/tests/t leads to /b/pattern-inspect. The input goes through a temporary file, because
// popen carries data one way only, and the replies come back over the pipe.
std::filesystem::path inspectProgram() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
         "pattern-inspect";
}

// Feeds `input` to pattern-inspect and returns its output lines.
std::vector<std::string> runInspect(const std::string& input) {
  char path[] = "/tmp/pattern_inspect_XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fd);
  std::string command = inspectProgram().string();
  // The quotes keep a build path with spaces as one shell word.
  command.insert(command.begin(), '\'');
  command.append("' < ").append(path);
  std::FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::vector<std::string> lines;
  std::string line;
  // An int holds every byte value and EOF apart; a char could take byte 0xFF for the end.
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  // pclose waits for the program to end, so the file is removed only afterwards. Status 0 is
  // expected even when some replies are errors.
  EXPECT_EQ(pclose(pipe), 0);
  std::remove(path);
  return lines;
}

TEST(PatternInspect, AnswersEveryLineInOrder) {
  struct Case {
    const char* line;
    const char* reply;  // nullptr: an error line
  };
  const Case cases[] = {
      {"......XXXX.", "......XXXX. 13 1 0800 2800 142 142 0000"},
      {"...........", "........... 1 1 2800 2800 142 142 0000"},
      {"......XX...", "......XX... 9 1 1B18 2800 142 142 0000"},
      {".....XXXXX.", ".....XXXXX. 14 0 0000 2800 35 0 0400"},
      {".....OXXXX.", ".....OXXXX. 0 0 2800 2800 0 86 0400"},
      {"13 12 10 9", "13 12 10 9 9"},
      {"10 8 1 1", "10 8 1 1 7"},
      {"  3   3 1 1\r", "3 3 1 1 2"},
      {"", nullptr},
      {"hello", nullptr},
      {"......xxxx.", nullptr},
      {"......XXXX..", nullptr},
      {"......XX+X.", nullptr},
      {"15 1 1 1", nullptr},
      {"1 2 3", nullptr},
      {"1 2 3 4 5", nullptr},
      {"-1 2 3 4", nullptr},
      {"99999999999999999999 1 1 1", nullptr},
  };
  std::string input;
  for (const Case& c : cases) input += std::string(c.line) + "\n";
  input += std::string(100000, 'X') + "\n";  // one absurdly long line
  input += "X..XX......";                       // last line without a line break
  const std::vector<std::string> lines = runInspect(input);
  // Replies are matched by index, so a missing or extra one must stop the test here: 18 cases and
  // the two lines added after them give 20.
  ASSERT_EQ(lines.size(), std::size(cases) + 2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].line);
    if (cases[i].reply) {
      EXPECT_EQ(lines[i], cases[i].reply);
    } else {
      // Searching backwards from position 0 can match only at the start, so this tests the prefix
      // and leaves the error's wording free.
      EXPECT_EQ(lines[i].rfind("ERROR", 0), 0u) << lines[i];
    }
  }
  EXPECT_EQ(lines[std::size(cases)].rfind("ERROR", 0), 0u);
  EXPECT_EQ(lines.back(), "X..XX...... 9 1 18C4 2800 142 142 0000");
}

}  // namespace
