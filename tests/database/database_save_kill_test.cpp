// A real process killed by SIGKILL after each file-system call of a database save: a fresh load
// must then find at least the records of the last save that completed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/database.h"
#include "database_fixture.h"

extern char** environ;

namespace tarvin {
namespace {

using testing::Bytes;
using testing::fileOf;
using testing::numberedRecord;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

std::vector<DatabaseRecord> numbered(unsigned first, unsigned count) {
  std::vector<DatabaseRecord> records;
  for (unsigned i = first; i < first + count; ++i) records.push_back(numberedRecord(i));
  return records;
}

// Runs the save killer with its standard output going to the file output; its wait status.
int runKiller(std::vector<std::string> arguments, const std::string& output) {
  arguments.insert(arguments.begin(), TARVIN_SAVE_KILLER);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

TEST(DatabaseSaveKill, AKillAfterAnyCallLeavesTheLastCompleteSaveAtPath) {
  // The last complete save holds records 0-9, the one before it 0-4; the killed save adds 10-14.
  const Bytes lastSave = fileOf(10, numbered(0, 10));
  const Bytes saveBefore = fileOf(5, numbered(0, 5));
  const Bytes killedSave = fileOf(15, numbered(0, 15));

  for (const char* mode : {"links", "copies"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> arguments{"", "10", "5", ""};
    if (std::string(mode) == "copies") arguments.push_back(mode);
    auto run = [&](const ScratchFolder& folder, long killAfter) {
      const std::string path = folder.file("killed.db");
      writeFile(path, lastSave);
      writeFile(path + ".bak", saveBefore);
      arguments[0] = path;
      arguments[3] = std::to_string(killAfter);
      return runKiller(arguments, folder.file("calls.txt"));
    };

    long calls = 0;
    {
      ScratchFolder folder;
      const int status = run(folder, 1000000);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      const Bytes printed = readFile(folder.file("calls.txt"));
      calls = std::strtol(std::string(printed.begin(), printed.end()).c_str(), nullptr, 10);
      ASSERT_GT(calls, 16);  // at least the count and fifteen records
    }

    for (long killAfter = 0; killAfter <= calls; ++killAfter) {
      SCOPED_TRACE(::testing::Message() << "killed after call " << killAfter << " of " << calls);
      ScratchFolder folder;
      const int status = run(folder, killAfter);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

      const std::string path = folder.file("killed.db");
      const Bytes atPath = readFile(path);
      EXPECT_TRUE(atPath == lastSave || atPath == killedSave) << atPath.size() << " bytes at path";
      Database fresh(path);
      fresh.load();
      ASSERT_GE(fresh.records.size(), 10u);
      EXPECT_EQ(std::vector<DatabaseRecord>(fresh.records.begin(), fresh.records.begin() + 10),
                numbered(0, 10));
      if (killAfter == calls) {
        EXPECT_EQ(atPath, killedSave);  // killed once the save was done
      }
    }
  }
}

}  // namespace
}  // namespace tarvin
