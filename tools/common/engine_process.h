// One engine run as a child process, spoken to line by line over pipes: what the match runner,
// the board server and the whole-process tests all drive.
//
// The child gets its own process group and working folder. Its standard output carries the
// protocol replies; its standard error is either collected line by line for a log or left on
// the caller's own standard error.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvin::tools {

using Clock = std::chrono::steady_clock;

// How a wait for an output line ended.
enum class ReadStatus { Line, Timeout, Closed };

// How the process ended: by itself (exit status or signal) or killed by us after the grace time.
struct ExitInfo {
  bool exited = false;
  int status = 0;
  int signal = 0;
  bool killed = false;
  // "exit status 3", "signal 6 (Aborted)", "killed after the grace time", "not started".
  std::string text() const;
  // The status as a shell gives it: the exit status, or 128 + the signal that ended it.
  int shellStatus() const { return exited ? status : 128 + signal; }
};

class EngineProcess {
 public:
  // Where the child's standard error goes: collected for takeErrorLines(), or shared with ours
  // (so that what a sanitizer reports in the child shows in our output).
  enum class Errors { Collect, Inherit };

  EngineProcess() = default;
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;
  ~EngineProcess();

  // Starts argv[0] (searched on PATH when it has no '/') inside workDir. On failure returns
  // false and tells why in error.
  bool start(const std::vector<std::string>& argv, const std::string& workDir, std::string& error,
             Errors errors = Errors::Collect);

  // Writes one line; false when the engine no longer reads (closed pipe or stuck for seconds).
  bool send(const std::string& line);
  // Writes the bytes as they are (several lines at once, or a line without its end).
  bool write(std::string_view bytes);

  // Closes the engine's standard input: it sees the end of its input.
  void closeInput();

  // Waits for the next line of standard output until the deadline (none: wait for ever).
  // The line comes without its line break or a trailing carriage return.
  ReadStatus readLine(std::string& line, std::optional<Clock::time_point> deadline);

  // Lines the engine wrote to standard error since the last call (when collected).
  std::vector<std::string> takeErrorLines();

  // Waits until the deadline for the engine to end by itself; empty while it still runs.
  std::optional<ExitInfo> waitExit(Clock::time_point deadline);

  // Ends the engine: sends END when sayEnd, waits up to grace for it to exit, then kills its
  // process group. Safe to call more than once; after the engine ended, tells how it did.
  ExitInfo stop(std::chrono::milliseconds grace, bool sayEnd = true);

  bool running() const { return pid_ > 0; }
  // The running engine's process id, for reading what the system knows of it (/proc).
  pid_t pid() const { return pid_; }

 private:
  // Kills the engine's process group and reaps the engine, keeping how it ended.
  void ended();
  void closeFds();
  void drainErrors();

  pid_t pid_ = -1;
  int inFd_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::string outBuf_;
  std::string errBuf_;
  std::vector<std::string> errLines_;
  ExitInfo exit_;
};

// Kills the process group of every engine still running. Safe inside a signal handler, so an
// interrupted run leaves no engine behind.
void killAllEngines();

}  // namespace tarvin::tools
