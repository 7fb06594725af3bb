// The console in the browser build: LF line ends, and the lines the page hands the engine.
#include "platform/console.h"

#include <emscripten/emscripten.h>

#include <condition_variable>
#include <deque>
#include <istream>
#include <mutex>
#include <streambuf>
#include <string>

namespace tarvin::platform {

namespace {

// The engine as WebAssembly gets its input from the JavaScript around it: standard input's data
// under Node, the page's messages in a browser. A read of the input file itself would block the
// module's main JavaScript thread, which writes every other thread's output lines, so no reply
// could leave while the engine waits for a command. Instead the main thread hands each piece of
// input over here as it arrives, and the input reader thread waits for it.
class HandedInput : public std::streambuf {
 public:
  void append(const char* bytes, size_t count) {
    {
      std::lock_guard lock(mutex_);
      pending_.insert(pending_.end(), bytes, bytes + count);
    }
    ready_.notify_all();
  }

  void end() {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    ready_.notify_all();
  }

 protected:
  int_type underflow() override {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return !pending_.empty() || ended_; });
    if (pending_.empty()) return traits_type::eof();
    current_.assign(pending_.begin(), pending_.end());
    pending_.clear();
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(current_.front());
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<char> pending_;
  std::string current_;  // the bytes being read, owned by the reading thread
  bool ended_ = false;
};

HandedInput& handedInput() {
  static HandedInput input;
  return input;
}

}  // namespace

void prepareStandardOutput() {}

std::string_view lineEnd() { return "\n"; }

std::istream& standardInput() {
  static std::istream in(&handedInput());
  return in;
}

std::vector<std::string> commandLineWords(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

}  // namespace tarvin::platform

// Called by the JavaScript around the module (tools/web/engine_input.js) on its main thread.
extern "C" {

// Bytes of input, as received: whole lines or parts of them.
EMSCRIPTEN_KEEPALIVE void tarvin_console_input(const char* bytes, int count) {
  if (count > 0) tarvin::platform::handedInput().append(bytes, static_cast<size_t>(count));
}

// The end of input: the peer closed standard input, or the page ended the engine.
EMSCRIPTEN_KEEPALIVE void tarvin_console_end() { tarvin::platform::handedInput().end(); }

}
