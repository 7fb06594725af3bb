// A child process driven over pipes, and a fresh folder to run it in.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvin::testing {

// A program started with its standard input and output on pipes; standard error is inherited.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& workingFolder);
  // Kills the child if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Writes the bytes to the child's standard input.
  void write(std::string_view bytes);
  void writeLine(std::string_view line) { write(std::string(line) + "\n"); }

  // The next line of the child's output without its line break; empty on timeout or end of output.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The child's process id, for reading what the system knows of it (/proc).
  pid_t pid() const { return pid_; }

  // Closes the child's standard input: it sees the end of input.
  void closeInput();

  // The child's exit status (128 + signal number when a signal ended it); empty on timeout.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;
  std::optional<int> status_;
};

}  // namespace tarvin::testing
