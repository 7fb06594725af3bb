// Start-up of the engine process and its protocol run.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "board/rule.h"
#include "eval/evaluation_kind.h"

namespace tarvin {

struct CommandLineSettings;
class Engine;
class GameController;

// Exit status of a run ended by a failure that nothing caught.
constexpr int UncaughtFailureStatus = 2;

// Makes an uncaught failure log one line saying what happened and end the process with
// UncaughtFailureStatus.
void installTerminationHandler();

// Queues the start-up command text, one line per piece, before any input is read.
void queueStartupCommands(GameController& controller, const CommandLineSettings& settings);

// The start of a run, before any engine exists: the termination handler, the opening generator's
// seed, the start-up words read into settings, the log folder and the pattern tables.
CommandLineSettings startRun(std::span<const std::string> words, EvaluationKind programEvaluation,
                             Rule programRule = Rule::Caro);

// Gives a fresh engine the start-up settings (threads, lines, table, evaluation); a bad
// evaluation or rule word is answered with its error line, and so is an evaluation that does not
// play the rule (the standard one plays it instead).
void setUpEngine(Engine& engine, const CommandLineSettings& settings);

// Queues the start-up commands and opens the start-up database; a program started for another
// rule than Caro follows INFO RULE.
void setUpController(GameController& controller, const CommandLineSettings& settings);

// The whole process: start-up, then the benchmark or the protocol on `in` until END or the end of
// input. Returns the exit status. The searches use programEvaluation and play programRule unless
// the words choose others.
int runEngine(std::span<const std::string> words, std::istream& in,
              EvaluationKind programEvaluation = EvaluationKind::Standard,
              Rule programRule = Rule::Caro);

}  // namespace tarvin
