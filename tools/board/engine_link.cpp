/*
 * Runs the engine as a child process, with one thread that starts it, reads its output and makes
 * the callbacks. Other threads set startWanted_ or quit_ under wakeMutex_, or write to the process
 * under ioMutex_. The thread idles until a start is wanted, then reads in short slices until the
 * process ends, reports that and idles again.
 */
#include "tools/board/engine_link.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tools/common/engine_process.h"

namespace tarvin::webboard {

namespace {

constexpr auto ReadSlice = std::chrono::milliseconds(100);

}  // namespace

// The engine as a child process, and the thread that reads it.
struct EngineLink::State {
  State(std::vector<std::string> argv, std::string workDir, const Callbacks& callbacks)
      : argv_(std::move(argv)), workDir_(std::move(workDir)), callbacks_(callbacks) {}
  void run();

  const std::vector<std::string> argv_;
  const std::string workDir_;
  // Refers to EngineLink's own copy, which is declared before state_ and so outlives it.
  const Callbacks& callbacks_;
  tools::EngineProcess process_;
  std::mutex ioMutex_;  // guards starting, stopping and writing to process_
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool startWanted_ = false;
  bool quit_ = false;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

EngineLink::EngineLink(std::vector<std::string> argv, std::string workDir, Callbacks callbacks)
    : callbacks_(std::move(callbacks)),
      state_(std::make_unique<State>(std::move(argv), std::move(workDir), callbacks_)) {
  // Started only after state_ is set, because the new thread reads state_ at once.
  state_->thread_ = std::thread([this] { state_->run(); });
}

EngineLink::~EngineLink() { shutdown(); }

bool EngineLink::running() const { return state_->running_.load(); }

void EngineLink::shutdown() {
  State& s = *state_;
  {
    std::lock_guard lock(s.wakeMutex_);
    s.quit_ = true;
  }
  s.wake_.notify_all();
  // The join comes before ioMutex_ is taken: the thread locks that mutex to start or stop the
  // process, so holding it here could deadlock. A callback must not call shutdown(), as a thread
  // cannot join itself.
  if (s.thread_.joinable()) s.thread_.join();
  std::lock_guard io(s.ioMutex_);
  if (s.process_.running()) {
    s.process_.send("YXSTOP");  // END waits for a running search; stop it first
    s.process_.stop(std::chrono::milliseconds(3000));
  }
  s.running_ = false;
}

void EngineLink::requestStart() {
  State& s = *state_;
  {
    std::lock_guard lock(s.wakeMutex_);
    s.startWanted_ = true;
  }
  s.wake_.notify_all();
}

bool EngineLink::send(const std::string& line) {
  State& s = *state_;
  std::lock_guard io(s.ioMutex_);
  return s.process_.running() && s.process_.send(line);
}

void EngineLink::State::run() {
  std::string line;
  for (;;) {
    bool start = false;
    {
      std::unique_lock lock(wakeMutex_);
      if (quit_) return;
      if (!running_) {
        wake_.wait_for(lock, ReadSlice, [&] { return quit_ || startWanted_; });
        if (quit_) return;
        // A request made while the engine runs stays set and is taken here once it has died.
        start = startWanted_;
        startWanted_ = false;
      }
    }
    if (!running_) {
      if (!start) {
        callbacks_.tick();
        continue;
      }
      std::string error;
      bool ok;
      {
        std::lock_guard io(ioMutex_);
        ok = process_.start(argv_, workDir_, error);
      }
      if (!ok) {
        callbacks_.failed(error);
        continue;
      }
      running_ = true;
      // Called with ioMutex_ free, since send() locks it and a std::mutex is not recursive.
      callbacks_.started();
      continue;
    }
    // Read without ioMutex_, so that send() need not wait for the slice to end.
    const tools::ReadStatus status = process_.readLine(line, tools::Clock::now() + ReadSlice);
    if (status == tools::ReadStatus::Line) {
      callbacks_.line(line);
    } else if (status == tools::ReadStatus::Timeout) {
      if (callbacks_.tick()) {
        std::lock_guard io(ioMutex_);
        // running_ stays true here; the death is reported when a later read finds the output
        // ended.
        process_.stop(std::chrono::milliseconds(0), false);
      }
    } else {
      tools::ExitInfo exit;
      {
        std::lock_guard io(ioMutex_);
        exit = process_.stop(std::chrono::milliseconds(1000), false);
      }
      running_ = false;
      callbacks_.died(exit.text());
    }
  }
}

}  // namespace tarvin::webboard
