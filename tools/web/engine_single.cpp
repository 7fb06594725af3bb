// The engine for a page that cannot share memory between workers, and so has no threads: the
// same commands, search and replies as pbrain-tarvin, on the one thread of the Web Worker that
// loads it. The worker hands each line in (tarvin_line) and then runs what is queued
// (tarvin_run); a search runs to its end inside that run, and its move is replied before the run
// returns. Lines that arrive meanwhile wait in the worker's own message queue, so a search cannot
// be stopped from here: the page stops one by ending the worker (see site/api.js).
#include <emscripten/emscripten.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/benchmark.h"
#include "app/command_line.h"
#include "app/command_loop.h"
#include "app/game_controller.h"
#include "app/input_queue.h"
#include "app/startup.h"
#include "platform/console.h"
#include "engine/engine.h"

namespace {

// The engine and its controller live as long as the module: the worker's messages drive them
// after main() has returned.
struct SingleEngine {
  tarvin::Engine engine;
  tarvin::GameController controller{engine};
  bool running = true;
};

std::unique_ptr<SingleEngine>& singleEngine() {
  static std::unique_ptr<SingleEngine> held;
  return held;
}

}  // namespace

extern "C" {

// Queues one protocol line.
EMSCRIPTEN_KEEPALIVE void tarvin_line(const char* text) {
  if (singleEngine()) tarvin::queueLine(singleEngine()->controller, text);
}

// Runs the queued lines; 1 while the engine goes on, 0 once END has been run.
EMSCRIPTEN_KEEPALIVE int tarvin_run() {
  SingleEngine* single = singleEngine().get();
  if (!single || !single->running) return 0;
  single->running = tarvin::runQueuedCommands(single->controller);
  return single->running ? 1 : 0;
}

}  // extern "C"

int main(int argc, char** argv) {
  tarvin::platform::prepareStandardOutput();
  const std::vector<std::string> words = tarvin::platform::commandLineWords(argc, argv);
  const tarvin::CommandLineSettings settings = tarvin::startRun(words, tarvin::EvaluationKind::Standard);
  if (!settings.parameterError.empty()) {
    std::cerr << settings.parameterError << std::endl;
    return 2;
  }
  auto single = std::make_unique<SingleEngine>();
  tarvin::setUpEngine(single->engine, settings);
  if (settings.bench) {
    tarvin::runBenchmark(single->engine);
    return 0;
  }
  single->controller.input().answerAtOnceWhenEmpty();
  tarvin::setUpController(single->controller, settings);
  single->running = tarvin::runQueuedCommands(single->controller);
  singleEngine() = std::move(single);
  // The module is linked to stay alive after main(), for the worker's lines.
  return 0;
}
