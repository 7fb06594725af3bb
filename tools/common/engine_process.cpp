/*
 * Runs an engine as a child process in a process group of its own and exchanges lines with it over
 * pipes. start() forks and waits until the exec has worked or failed; send() and readLine() then
 * carry the protocol, and stop() and waitExit() lead to ended(), which kills the group, reaps the
 * child and records how it ended. A closed descriptor is -1, and so is pid_ once the child is
 * reaped, and the methods test for this. A table of live engines lets killAllEngines() find them
 * without an EngineProcess at hand.
 */
#include "tools/common/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace tarvin::tools {

namespace {

// Process groups of live engines, for killAllEngines. Plain atomics keep it signal-safe.
constexpr int MaxLiveEngines = 512;
std::atomic<pid_t> liveEngines[MaxLiveEngines];

void registerEngine(pid_t pid) {
  for (auto& slot : liveEngines) {
    // Set afresh for each slot, since a failed exchange overwrites it with the slot's value. With
    // every slot taken the engine goes unregistered.
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, pid)) return;
  }
}

void unregisterEngine(pid_t pid) {
  for (auto& slot : liveEngines) {
    pid_t expected = pid;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

// The -1 makes a second close harmless; the number may by then belong to another file.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A result for poll(): -1 waits without limit, a past deadline gives 0. Rounding up turns 0.3 ms
// into 1, where 0 would make the caller spin until the deadline.
int remainingMs(std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// Moves every complete line out of buf into lines.
void splitLines(std::string& buf, std::vector<std::string>& lines) {
  size_t start = 0;
  for (size_t nl; (nl = buf.find('\n', start)) != std::string::npos; start = nl + 1) {
    std::string line = buf.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  buf.erase(0, start);
}

}  // namespace

std::string ExitInfo::text() const {
  // Comes first because a killed engine usually also carries signal 9 from ended().
  if (killed) return "killed after the grace time";
  if (exited) return "exit status " + std::to_string(status);
  if (signal) return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  return "not started";
}

void killAllEngines() {
  for (auto& slot : liveEngines) {
    pid_t pid = slot.load();
    // The minus sign addresses the whole group, which start() sets from both parent and child so
    // that it exists whichever runs first.
    if (pid > 0) ::kill(-pid, SIGKILL);
  }
}

EngineProcess::~EngineProcess() { stop(std::chrono::milliseconds(0), false); }

bool EngineProcess::start(const std::vector<std::string>& argv, const std::string& workDir,
                          std::string& error, Errors errors) {
  // A write to an engine that has died must fail with an error, not end the referee.
  static std::once_flag ignorePipeSignal;
  std::call_once(ignorePipeSignal, [] { ::signal(SIGPIPE, SIG_IGN); });

  if (argv.empty()) {
    error = "empty engine command";
    return false;
  }
  // The child changes folder before exec, so a relative program path is fixed here.
  std::vector<std::string> args = argv;
  if (args[0].find('/') != std::string::npos) {
    args[0] = std::filesystem::absolute(args[0]).lexically_normal().string();
  }
  // The pointers refer into args, and the array is built before the fork because the child must
  // not allocate memory.
  std::vector<char*> cargs;
  for (auto& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);

  // Standard error gets a pipe of its own only when it is collected; shared, the child keeps ours.
  const bool collect = errors == Errors::Collect;
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1}, report[2] = {-1, -1};
  const auto closeAll = [&] {
    for (int* ends : {in, out, err, report}) {
      for (int end = 0; end < 2; ++end) closeFd(ends[end]);
    }
  };
  // O_CLOEXEC closes the child's end of report when exec succeeds, which is how the parent learns
  // of success. The dup2() copies do not inherit the flag and stay open.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
      (collect && ::pipe2(err, O_CLOEXEC) != 0) || ::pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    closeAll();
    return false;
  }

  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    closeAll();
    return false;
  }
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec. A failure is told through `report`.
    ::setpgid(0, 0);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    if (collect) ::dup2(err[1], 2);
    int code = 0;
    if (::chdir(workDir.c_str()) != 0) {
      code = errno;
    } else {
      ::execvp(cargs[0], cargs.data());
      code = errno;
    }
    [[maybe_unused]] auto n = ::write(report[1], &code, sizeof code);
    ::_exit(127);
  }

  ::setpgid(pid, pid);
  // The parent must drop the child's ends: with report[1] still open the read below would never
  // see end of file, nor readLine() with out[1].
  closeFd(in[0]);
  closeFd(out[1]);
  closeFd(err[1]);
  closeFd(report[1]);
  int code = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &code, sizeof code);
  } while (got < 0 && errno == EINTR);
  closeFd(report[0]);
  if (got == static_cast<ssize_t>(sizeof code)) {
    closeAll();
    int status = 0;
    ::waitpid(pid, &status, 0);
    error = std::string("cannot start ") + args[0] + " in " + workDir + ": " + std::strerror(code);
    return false;
  }

  pid_ = pid;
  inFd_ = in[1];
  outFd_ = out[0];
  errFd_ = err[0];
  for (int fd : {inFd_, outFd_, errFd_}) {
    // Only our ends stop blocking, so that write() can keep its deadline and drainErrors() can
    // stop when the pipe is empty.
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  outBuf_.clear();
  errBuf_.clear();
  errLines_.clear();
  exit_ = ExitInfo{};
  registerEngine(pid_);
  return true;
}

bool EngineProcess::send(const std::string& line) { return write(line + "\n"); }

bool EngineProcess::write(std::string_view data) {
  if (inFd_ < 0) return false;
  size_t done = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (done < data.size()) {
    ssize_t n = ::write(inFd_, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The engine is not reading; wait a little for room in the pipe.
      pollfd p{inFd_, POLLOUT, 0};
      if (::poll(&p, 1, remainingMs(deadline)) > 0) continue;
    }
    // Part of a line may already be out, so the input is given up and later sends fail at once.
    closeFd(inFd_);
    return false;
  }
  return true;
}

void EngineProcess::closeInput() { closeFd(inFd_); }

ReadStatus EngineProcess::readLine(std::string& line, std::optional<Clock::time_point> deadline) {
  char buf[4096];
  for (;;) {
    // One read may bring several lines; those left in outBuf_ are handed out first, even after the
    // deadline.
    const size_t nl = outBuf_.find('\n');
    if (nl != std::string::npos) {
      line = outBuf_.substr(0, nl);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      outBuf_.erase(0, nl + 1);
      return ReadStatus::Line;
    }
    if (outFd_ < 0) {
      // A last line without its line break still counts.
      if (outBuf_.empty()) return ReadStatus::Closed;
      line = std::move(outBuf_);
      outBuf_.clear();
      return ReadStatus::Line;
    }
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    const nfds_t count = errFd_ >= 0 ? 2 : 1;
    const int r = ::poll(fds, count, remainingMs(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) return ReadStatus::Timeout;
    // Emptied while waiting for output, or an engine blocked on a full error pipe would never
    // answer.
    if (count == 2 && fds[1].revents) drainErrors();
    if (fds[0].revents) {
      const ssize_t n = ::read(outFd_, buf, sizeof buf);
      if (n > 0) {
        outBuf_.append(buf, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        closeFd(outFd_);
      }
    }
    // Error output or half lines could keep poll() returning past the deadline. A complete line or
    // a closed output goes round once more and is returned instead.
    if (deadline && Clock::now() >= *deadline && outBuf_.find('\n') == std::string::npos &&
        outFd_ >= 0) {
      return ReadStatus::Timeout;
    }
  }
}

void EngineProcess::drainErrors() {
  char buf[4096];
  while (errFd_ >= 0) {
    const ssize_t n = ::read(errFd_, buf, sizeof buf);
    if (n > 0) {
      errBuf_.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    closeFd(errFd_);
  }
  splitLines(errBuf_, errLines_);
  if (errFd_ < 0 && !errBuf_.empty()) {
    errLines_.push_back(std::move(errBuf_));
    errBuf_.clear();
  }
}

std::vector<std::string> EngineProcess::takeErrorLines() {
  drainErrors();
  std::vector<std::string> lines;
  lines.swap(errLines_);
  return lines;
}

std::optional<ExitInfo> EngineProcess::waitExit(Clock::time_point deadline) {
  while (pid_ > 0) {
    // The engine is looked at without being reaped, so that its process group still stands
    // for ended() to kill.
    siginfo_t info{};
    // With WNOHANG a running engine also gives 0, but si_pid then stays 0, hence the zeroed info.
    const int r = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    if (r == 0 && info.si_pid == pid_) {
      ended();
      break;
    }
    if (r != 0 && errno != EINTR) {
      // Reaped elsewhere: how it ended is not known.
      unregisterEngine(pid_);
      pid_ = -1;
      break;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return exit_;
}

// Asks with END and end of input, waits for the grace time, then kills. A second call finds no
// child and returns the saved result.
ExitInfo EngineProcess::stop(std::chrono::milliseconds grace, bool sayEnd) {
  if (pid_ > 0) {
    if (sayEnd) send("END");
    closeInput();
    if (!waitExit(Clock::now() + grace)) {
      ended();
      // Set after ended(), which resets exit_.
      exit_.killed = true;
    }
  }
  // Read before the descriptors close, so takeErrorLines() still has the engine's last words.
  drainErrors();
  closeFds();
  return exit_;
}

void EngineProcess::ended() {
  // The whole group goes, so helpers the engine started do not outlive it.
  ::kill(-pid_, SIGKILL);
  // Reaping follows the kill, since a reaped pid may be given to another process.
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  exit_ = ExitInfo{};
  if (done == pid_) {
    exit_.exited = WIFEXITED(status);
    exit_.status = exit_.exited ? WEXITSTATUS(status) : 0;
    exit_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  unregisterEngine(pid_);
  pid_ = -1;
}

void EngineProcess::closeFds() {
  closeFd(inFd_);
  closeFd(outFd_);
  closeFd(errFd_);
}

}  // namespace tarvin::tools
