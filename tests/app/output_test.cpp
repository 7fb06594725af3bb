// Tests of the replies, the log file and the termination handler.
#include "app/output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/startup.h"
#include "support/log_file.h"
#include "support/scratch_folder.h"
#include "session.h"

namespace tarvin {
namespace {

namespace fs = std::filesystem;
using testing::CapturedOutput;
using testing::LogFolder;
using testing::logText;
using testing::readLines;
using testing::ScratchFolder;

// The path of the only file in the folder; empty when there is not exactly one.
std::string onlyFile(const std::string& folder) {
  std::vector<fs::path> files(fs::directory_iterator(folder), fs::directory_iterator{});
  return files.size() == 1 ? files[0].string() : std::string();
}

TEST(ReplyOperations, ComposeOneLineEach) {
  LogFolder noLog("");
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] { reply("OK"); }, "OK"},
      {[] { replyWith("UNKNOWN ", "XYZ"); }, "UNKNOWN XYZ"},
      {[] { replyWith("UNKNOWN "); }, "UNKNOWN "},
      {[] { message("END"); }, "MESSAGE END"},
      {[] { messagePoint("best ", 7, 12); }, "MESSAGE best 7,12"},
      {[] { messageArrow(":-) ", "12", "-3"); }, "MESSAGE :-) 12 -> -3"},
      {[] { replyMove(0, 19); }, "0,19"},
      {[] { replyPointError("ERROR opponent's move [", 20, -1); }, "ERROR opponent's move [20,-1]"},
      {[] { replyTakebackError(3, 4, Content::Empty); }, "ERROR takeback move [3,4] = 0"},
  };
  for (const auto& [send, line] : cases) {
    CapturedOutput output;
    send();
    EXPECT_EQ(output.text(), line + "\n");
  }
}

TEST(Logger, WritesDatedFileWithTimeStampedTaggedLines) {
  ScratchFolder folder;
  LogFolder log(folder.file(""));
  {
    CapturedOutput output;
    logTagged("<-", "START 15");
    sendLine("OK");
    logLine(std::string(2000, 'x'));
  }
  std::string path = onlyFile(folder.path());
  std::string name = fs::path(path).filename().string();
  ASSERT_EQ(name.size(), 14u) << name;
  EXPECT_TRUE(name.ends_with(".txt")) << name;
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  std::vector<std::string> lines = readLines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(logText(lines[0]), "<- : START 15");
  EXPECT_EQ(logText(lines[1]), "-> : OK");
  // The file is the day of the time stamps; the cut line has the limit and no line break.
  EXPECT_EQ(name.substr(0, 10), lines[0].substr(0, 10));
  std::optional<std::string_view> cut = logText(lines[2]);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->find_first_not_of('x'), std::string_view::npos);
  EXPECT_EQ(lines[2].size(), LogLineLimit);
  EXPECT_EQ(fs::file_size(path), lines[0].size() + lines[1].size() + 2 + LogLineLimit);
}

TEST(Logger, LinesOfManyThreadsStayWhole) {
  ScratchFolder folder;
  LogFolder log(folder.file(""));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) logLine(std::string(300, static_cast<char>('a' + t)));
    });
  for (std::thread& thread : threads) thread.join();
  std::vector<std::string> lines = readLines(onlyFile(folder.path()));
  EXPECT_EQ(lines.size(), 200u);
  for (const std::string& line : lines) {
    std::optional<std::string_view> text = logText(line);
    ASSERT_TRUE(text && text->size() == 300) << line;
    EXPECT_EQ(text->find_first_not_of(text->front()), std::string_view::npos) << line;
  }
}

TEST(Logger, RepliesStillGoOutWhenTheLogFolderIsMissing) {
  ScratchFolder folder;
  LogFolder log(folder.file("gone/"));
  CapturedOutput output;
  reply("OK");
  EXPECT_EQ(output.text(), "OK\n");
  EXPECT_FALSE(fs::exists(folder.file("gone")));
}

TEST(Logger, MakeFolderCreatesAMissingFolderOnly) {
  ScratchFolder folder;
  LogFolder log(folder.file("log/"));
  logger().makeFolder();
  logger().makeFolder();
  EXPECT_TRUE(fs::is_directory(folder.file("log")));
}

TEST(TerminationHandler, LogsTheFailureAndExitsWithFailureStatus) {
  // The test process already runs search threads: the child is started afresh rather than forked
  // from it, so that it may start a thread of its own. It runs this test from the top, and finds
  // the parent's folder in its environment.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr const char* FolderVariable = "TARVIN_TEST_TERMINATION_FOLDER";
  std::optional<ScratchFolder> made;
  if (!std::getenv(FolderVariable)) {
    made.emplace();
    ::setenv(FolderVariable, made->path().c_str(), 1);
  }
  const std::string folder = std::getenv(FolderVariable);
  EXPECT_EXIT(
      {
        logger().setFolder(folder + "/");
        installTerminationHandler();
        std::thread([] { throw std::runtime_error("disk on fire"); }).join();
      },
      ::testing::ExitedWithCode(UncaughtFailureStatus), "");
  ::unsetenv(FolderVariable);
  std::vector<std::string> lines = readLines(onlyFile(folder));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(logText(lines[0]), "uncaught exception: disk on fire");
}

}  // namespace
}  // namespace tarvin
