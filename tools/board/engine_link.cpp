#include "tools/board/engine_link.h"

namespace tarvin::webboard {

namespace {

constexpr auto ReadSlice = std::chrono::milliseconds(100);

}  // namespace

EngineLink::EngineLink(std::vector<std::string> argv, std::string workDir, Callbacks callbacks)
    : argv_(std::move(argv)), workDir_(std::move(workDir)), callbacks_(std::move(callbacks)) {
  thread_ = std::thread([this] { run(); });
}

void EngineLink::shutdown() {
  {
    std::lock_guard lock(wakeMutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard io(ioMutex_);
  if (process_.running()) {
    process_.send("YXSTOP");  // END waits for a running search; stop it first
    process_.stop(std::chrono::milliseconds(3000));
  }
  running_ = false;
}

void EngineLink::requestStart() {
  {
    std::lock_guard lock(wakeMutex_);
    startWanted_ = true;
  }
  wake_.notify_all();
}

bool EngineLink::send(const std::string& line) {
  std::lock_guard io(ioMutex_);
  return process_.running() && process_.send(line);
}

void EngineLink::run() {
  std::string line;
  for (;;) {
    bool start = false;
    {
      std::unique_lock lock(wakeMutex_);
      if (quit_) return;
      if (!running_) {
        wake_.wait_for(lock, ReadSlice, [&] { return quit_ || startWanted_; });
        if (quit_) return;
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
      callbacks_.started();
      continue;
    }
    const match::ReadStatus status = process_.readLine(line, match::Clock::now() + ReadSlice);
    if (status == match::ReadStatus::Line) {
      callbacks_.line(line);
    } else if (status == match::ReadStatus::Timeout) {
      if (callbacks_.tick()) {
        std::lock_guard io(ioMutex_);
        process_.stop(std::chrono::milliseconds(0), false);
      }
    } else {
      match::ExitInfo exit;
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
