#include "app/output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/startup.h"
#include "support/process.h"
#include "session.h"

namespace tarvin {
namespace {

namespace fs = std::filesystem;
using testing::CapturedOutput;
using testing::LogFolder;
using testing::TempFolder;

// The contents of the only file in the folder, and its name.
std::pair<std::string, std::string> onlyFile(const std::string& folder) {
  std::vector<fs::path> files(fs::directory_iterator(folder), fs::directory_iterator{});
  if (files.size() != 1) return {};
  std::ifstream in(files[0], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return {files[0].filename().string(), text.str()};
}

TEST(ReplyOperations, ComposeOneFlushedLineEach) {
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
      {[] { replyTakebackError(3, 4, 0); }, "ERROR takeback move [3,4] = 0"},
  };
  for (const auto& [send, line] : cases) {
    CapturedOutput output;
    send();
    EXPECT_EQ(output.text(), line + "\n");
  }
}

TEST(Logger, WritesDatedFileWithTimeStampedTaggedLines) {
  TempFolder folder;
  LogFolder log(folder.path() + "/");
  {
    CapturedOutput output;
    logTagged("<-", "START 15");
    sendLine("OK");
    logLine(std::string(2000, 'x'));
  }
  auto [name, text] = onlyFile(folder.path());
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{4}-\d\d-\d\d\.txt)"))) << name;
  struct stat info;
  ASSERT_EQ(::stat((folder.path() + "/" + name).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const std::string stamp = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} \[COMMON\]: )";
  std::smatch lines;
  ASSERT_TRUE(std::regex_match(
      text, lines, std::regex(stamp + "<- : START 15\n" + stamp + "-> : OK\n" + "(" + stamp + "x+)")))
      << text;
  // The same day's file; the cut line has exactly the limit and no line break.
  EXPECT_EQ(name.substr(0, 10), text.substr(0, 10));
  EXPECT_EQ(lines[1].length(), LogLineLimit);
}

TEST(Logger, LinesOfManyThreadsStayWhole) {
  TempFolder folder;
  LogFolder log(folder.path() + "/");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) logLine(std::string(300, static_cast<char>('a' + t)));
    });
  for (std::thread& thread : threads) thread.join();
  std::istringstream text(onlyFile(folder.path()).second);
  std::regex whole(R"(.{23} \[COMMON\]: (a{300}|b{300}|c{300}|d{300}))");
  int count = 0;
  for (std::string line; std::getline(text, line); ++count)
    ASSERT_TRUE(std::regex_match(line, whole)) << line;
  EXPECT_EQ(count, 200);
}

TEST(Logger, RepliesStillGoOutWhenTheLogFolderIsMissing) {
  TempFolder folder;
  LogFolder log(folder.path() + "/gone/");
  CapturedOutput output;
  reply("OK");
  EXPECT_EQ(output.text(), "OK\n");
  EXPECT_FALSE(fs::exists(folder.path() + "/gone"));
}

TEST(Logger, MakeFolderCreatesAMissingFolderOnly) {
  TempFolder folder;
  LogFolder log(folder.path() + "/log/");
  logger().makeFolder();
  logger().makeFolder();
  EXPECT_TRUE(fs::is_directory(folder.path() + "/log"));
}

TEST(TerminationHandler, LogsTheFailureAndExitsWithFailureStatus) {
  TempFolder folder;
  EXPECT_EXIT(
      {
        logger().setFolder(folder.path() + "/");
        installTerminationHandler();
        std::thread([] { throw std::runtime_error("disk on fire"); }).join();
      },
      ::testing::ExitedWithCode(UncaughtFailureStatus), "");
  EXPECT_NE(onlyFile(folder.path()).second.find("uncaught exception: disk on fire\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tarvin
