// Start-up of the engine process: the command-line settings, the engine's set-up and the run.
#include "app/startup.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <typeinfo>

#include "app/benchmark.h"
#include "app/command_line.h"
#include "app/command_loop.h"
#include "app/database_commands.h"
#include "app/evaluation_choice.h"
#include "app/game_controller.h"
#include "app/opening_generator.h"
#include "app/info_settings.h"
#include "app/output.h"
#include "app/rule_choice.h"
#include "board/pattern_table.h"
#include "engine/engine.h"
#include "engine/tunable_parameters.h"

namespace tarvin {

namespace {

[[noreturn]] void onTermination() {
  std::string what = "terminated without an active exception";
  if (std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      what = std::string("uncaught exception: ") + e.what();
    } catch (...) {
      what = "uncaught exception of an unknown type";
    }
  }
  logLine(what);
  std::_Exit(UncaughtFailureStatus);
}

}  // namespace

void installTerminationHandler() { std::set_terminate(onTermination); }

void queueStartupCommands(GameController& controller, const CommandLineSettings& settings) {
  for (const std::string& line : startupCommandLines(settings.startupCommands))
    queueLine(controller, line);
}

CommandLineSettings startRun(std::span<const std::string> words, EvaluationKind programEvaluation,
                             Rule programRule) {
  installTerminationHandler();
  seedOpeningGenerator();
  CommandLineSettings settings = parseCommandLine(words, programEvaluation, programRule);
  // Tuning runs set parameters before the first engine is made; a parameter it did not mean
  // (a name or value refused) ends the run before it plays.
  for (const std::string& assignment : settings.parameters) {
    settings.parameterError = setTunableParameter(assignment);
    if (!settings.parameterError.empty()) return settings;
  }
  logger().makeFolder();
  // Process-wide read-only tables, before any engine: those of the rule to play.
  usePatternRule(settings.rule);
  return settings;
}

void setUpEngine(Engine& engine, const CommandLineSettings& settings) {
  engine.setThreadCount(static_cast<size_t>(std::max<int64_t>(settings.threadCount, 1)));
  engine.setMultiPV(static_cast<size_t>(std::max<int64_t>(settings.multiPvCount, 1)));
  engine.setTableLogger([](const std::string& text) { logLine(text); });
  // Only planned: a manager sends its memory limit after start-up, and the table must not hold
  // more than that limit at any moment, so it is made when the first search needs it.
  engine.planTable(static_cast<uint64_t>(std::max<int64_t>(settings.hashBytes, 1)));
  if (!settings.badRuleWord.empty()) reply(badRuleWordText(settings.badRuleWord, settings.rule));
  if (!settings.badEvaluationWord.empty())
    reply(badEvaluationWordText(settings.badEvaluationWord, settings.evaluation));
  if (evaluationPlays(settings.evaluation, settings.rule)) {
    engine.setEvaluation(settings.evaluation);
  } else {
    reply(evaluationNotForRuleText(settings.evaluation, settings.rule));
    engine.setEvaluation(EvaluationKind::Standard);
  }
}

void setUpController(GameController& controller, const CommandLineSettings& settings) {
  controller.setFollowsRuleInfo(settings.rule != Rule::Caro);
  queueStartupCommands(controller, settings);
  if (!settings.databasePath.empty()) openDatabase(controller, settings.databasePath);
}

int runEngine(std::span<const std::string> words, std::istream& in, EvaluationKind programEvaluation,
              Rule programRule) {
  const CommandLineSettings settings = startRun(words, programEvaluation, programRule);
  if (!settings.parameterError.empty()) {
    std::cerr << settings.parameterError << std::endl;
    return 2;
  }
  Engine engine;
  setUpEngine(engine, settings);

  if (settings.bench) {
    // The process ends after the benchmark without reading any command.
    runBenchmark(engine);
    return 0;
  }

  GameController controller(engine);
  setUpController(controller, settings);
  // The reader must not flush the output stream on its own thread, beside the command thread's
  // replies; every reply is flushed as it is sent anyway.
  in.tie(nullptr);
  startInputReader(controller.sharedInput(), in);
  runCommandLoop(controller);
  return 0;
}

}  // namespace tarvin
