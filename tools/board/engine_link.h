// The engine the board talks to: a child process read by a thread of its own (engine_link.cpp),
// or, in the static page, the WebAssembly engine in a Web Worker (tools/web/engine_link_worker.cpp).
//
// The link starts the engine when asked, hands every output line to a callback, tells when the
// engine has died, and calls a tick callback a few times a second for time-outs. All callbacks
// run on the link's thread (in the page: on the page's thread, never from inside a call to the
// link); send() may be called from any thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  ~EngineLink();
  EngineLink(const EngineLink&) = delete;
  EngineLink& operator=(const EngineLink&) = delete;

  // Asks the link's thread to start the engine when it is not running.
  void requestStart();

  // Writes one line to the engine; false when it is not running or no longer reads.
  bool send(const std::string& line);

  // Whether the engine process runs.
  bool running() const;

 private:
  struct State;  // what the engine's kind of link keeps
  const Callbacks callbacks_;
  std::unique_ptr<State> state_;
};

}  // namespace tarvin::webboard
