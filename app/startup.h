// Start-up of the engine process and its protocol run.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "board/evaluation.h"

namespace tarvin {

struct CommandLineSettings;
class GameController;

// Exit status of a run ended by a failure that nothing caught.
constexpr int UncaughtFailureStatus = 2;

// Makes an uncaught failure log one line saying what happened and end the process with
// UncaughtFailureStatus.
void installTerminationHandler();

// Queues the start-up command text, one line per piece, before any input is read.
void queueStartupCommands(GameController& controller, const CommandLineSettings& settings);

// The whole process: start-up, then the benchmark or the protocol on `in` until END or the end of
// input. Returns the exit status. The searches use programEvaluation unless the words choose
// another.
int runEngine(std::span<const std::string> words, std::istream& in,
              EvaluationKind programEvaluation = EvaluationKind::Standard);

}  // namespace tarvin
