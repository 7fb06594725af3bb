// The engine process as the whole-process tests drive it: a start that throws when it fails,
// reads with a time limit, and the exit status as a shell gives it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/engine_process.h"

namespace tarvin::testing {

// A program started with its standard input and output on pipes; its standard error is the
// test's own, so that what a sanitizer reports in it shows in the test's output.
class ChildProcess {
 public:
  // Throws when the program cannot be started.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& workingFolder);

  // Writes the bytes to the child's standard input.
  void write(std::string_view bytes) { process_.write(bytes); }
  void writeLine(std::string_view line) { write(std::string(line) + "\n"); }

  // The next line of the child's output without its line break; empty on timeout or end of output.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The child's process id while it runs, for reading what the system knows of it (/proc).
  pid_t pid() const { return process_.pid(); }

  // Closes the child's standard input: it sees the end of input.
  void closeInput() { process_.closeInput(); }

  // The child's exit status (128 + signal number when a signal ended it); empty on timeout.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  tools::EngineProcess process_;  // killed on destruction if it still runs
};

}  // namespace tarvin::testing
