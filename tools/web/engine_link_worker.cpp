// The board's engine link in the static page: the engine is pbrain-tarvin.js running in a Web
// Worker, which the site's api.js starts, writes lines to and reads lines from. That JavaScript
// calls back into the link (tarvin_link_*) from its own tasks, never from inside a call made by
// the link, so the session's lock is never taken twice.
#include <emscripten/emscripten.h>

#include "tools/board/engine_link.h"

// What the site's api.js gives the module as Module.engineHost.
EM_JS(void, engineWorkerStart, (), { Module['engineHost'].start(); });
EM_JS(void, engineWorkerSend, (const char* line), { Module['engineHost'].send(UTF8ToString(line)); });
EM_JS(void, engineWorkerStop, (), { Module['engineHost'].stop(); });

namespace tarvin::webboard {

// What the link keeps, reachable from the worker's calls below.
struct WorkerLink {
  const EngineLink::Callbacks* callbacks = nullptr;
  bool running = false;
  bool starting = false;
};

WorkerLink* currentLink = nullptr;  // the page has one board and so one link


struct EngineLink::State : WorkerLink {};

EngineLink::EngineLink(std::vector<std::string>, std::string, Callbacks callbacks)
    : callbacks_(std::move(callbacks)), state_(std::make_unique<State>()) {
  state_->callbacks = &callbacks_;
  currentLink = state_.get();
}

EngineLink::~EngineLink() { shutdown(); }

void EngineLink::shutdown() {
  if (currentLink != state_.get()) return;
  currentLink = nullptr;
  if (state_->running || state_->starting) engineWorkerStop();
  state_->running = state_->starting = false;
}

void EngineLink::requestStart() {
  if (state_->running || state_->starting || currentLink != state_.get()) return;
  state_->starting = true;
  engineWorkerStart();
}

bool EngineLink::send(const std::string& line) {
  if (!state_->running) return false;
  engineWorkerSend(line.c_str());
  return true;
}

bool EngineLink::running() const { return state_->running; }

}  // namespace tarvin::webboard

using tarvin::webboard::currentLink;

extern "C" {

// The worker has loaded the engine and it reads commands.
EMSCRIPTEN_KEEPALIVE void tarvin_link_started() {
  if (!currentLink) return;
  currentLink->starting = false;
  currentLink->running = true;
  currentLink->callbacks->started();
}

// The worker could not load the engine.
EMSCRIPTEN_KEEPALIVE void tarvin_link_failed(const char* why) {
  if (!currentLink) return;
  currentLink->starting = false;
  currentLink->callbacks->failed(why);
}

// One line the engine wrote.
EMSCRIPTEN_KEEPALIVE void tarvin_link_line(const char* line) {
  if (currentLink && currentLink->running) currentLink->callbacks->line(line);
}

// The engine ended (or failed) while running.
EMSCRIPTEN_KEEPALIVE void tarvin_link_died(const char* how) {
  if (!currentLink || !currentLink->running) return;
  currentLink->running = false;
  currentLink->callbacks->died(how);
}

// About ten times a second: the session's time-outs. A stuck engine is ended, and reported dead.
EMSCRIPTEN_KEEPALIVE void tarvin_link_tick() {
  if (!currentLink || !currentLink->callbacks->tick()) return;
  if (!currentLink->running) return;
  engineWorkerStop();
  currentLink->running = false;
  currentLink->callbacks->died("ended by the board: it stopped answering");
}
}
