// The engine as a child process, read by a thread of its own.
//
// The link starts the engine when asked, hands every output line to a callback, tells when the
// engine has died, and calls a tick callback a few times a second for time-outs. All callbacks
// run on the link's thread; send() may be called from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/match/engine_process.h"

namespace tarvin::webboard {

class EngineLink {
 public:
  struct Callbacks {
    // The engine has started (again); send its set-up commands here.
    std::function<void()> started;
    // It could not be started; the text says why.
    std::function<void(const std::string&)> failed;
    // One line of its standard output.
    std::function<void(const std::string&)> line;
    // It ended on its own; the text says how ("signal 9 (Killed)").
    std::function<void(const std::string&)> died;
    // Called about ten times a second while it runs; returning true kills it (it then dies).
    std::function<bool()> tick;
  };

  EngineLink(std::vector<std::string> argv, std::string workDir, Callbacks callbacks);
  // Ends the thread (no callback runs after this returns), then stops the search and ends the
  // engine, killing it after a grace time. Safe to call more than once.
  void shutdown();
  ~EngineLink() { shutdown(); }
  EngineLink(const EngineLink&) = delete;
  EngineLink& operator=(const EngineLink&) = delete;

  // Asks the link's thread to start the engine when it is not running.
  void requestStart();

  // Writes one line to the engine; false when it is not running or no longer reads.
  bool send(const std::string& line);

  // Whether the engine process runs.
  bool running() const { return running_.load(); }

 private:
  void run();

  const std::vector<std::string> argv_;
  const std::string workDir_;
  const Callbacks callbacks_;
  match::EngineProcess process_;
  std::mutex ioMutex_;  // guards starting, stopping and writing to process_
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool startWanted_ = false;
  bool quit_ = false;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

}  // namespace tarvin::webboard
