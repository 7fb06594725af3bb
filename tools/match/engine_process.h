// One engine run as a child process, spoken to line by line over pipes.
//
// The child gets its own process group and working folder. Its standard output carries the
// protocol replies; its standard error is collected line by line for the log.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarvin::match {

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
};

class EngineProcess {
 public:
  EngineProcess() = default;
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;
  ~EngineProcess();

  // Starts argv[0] (searched on PATH when it has no '/') inside workDir. On failure returns
  // false and tells why in error.
  bool start(const std::vector<std::string>& argv, const std::string& workDir, std::string& error);

  // Writes one line; false when the engine no longer reads (closed pipe or stuck for seconds).
  bool send(const std::string& line);

  // Waits for the next line of standard output until the deadline (none: wait for ever).
  // The line comes without its line break or a trailing carriage return.
  ReadStatus readLine(std::string& line, std::optional<Clock::time_point> deadline);

  // Lines the engine wrote to standard error since the last call.
  std::vector<std::string> takeErrorLines();

  // Ends the engine: sends END when sayEnd, waits up to grace for it to exit, then kills its
  // process group. Safe to call more than once.
  ExitInfo stop(std::chrono::milliseconds grace, bool sayEnd = true);

  bool running() const { return pid_ > 0; }

 private:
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
// interrupted match leaves no engine behind.
void killAllEngines();

}  // namespace tarvin::match
