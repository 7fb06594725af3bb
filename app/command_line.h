// The settings given on the command line, read once at start-up.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "board/rule.h"
#include "eval/evaluation_kind.h"

namespace tarvin {

constexpr int64_t DefaultHashBytes = int64_t{1} << 30;

struct CommandLineSettings {
  int64_t threadCount = 1;
  int64_t multiPvCount = 1;
  int64_t hashBytes = DefaultHashBytes;
  bool bench = false;           // run the benchmark instead of the protocol
  std::string databasePath;     // letter case kept
  std::string startupCommands;  // "#" already turned into spaces and "$" into line breaks
  EvaluationKind evaluation = EvaluationKind::Standard;
  std::string badEvaluationWord = {};  // a value of EVALUATION that names no evaluation
  std::vector<std::string> parameters = {};  // the words after SET: name=value each
  std::string parameterError = {};  // why a SET was refused; the engine does not start then
  Rule rule = Rule::Caro;
  std::string badRuleWord = {};  // a value of RULE that names no rule
};

// Reads the words after the program name. Keywords are matched without regard to case; a keyword
// with a value takes the next word whatever it is; other words are skipped. The evaluation starts
// as the one given (the program name's) and EVALUATION standard, learned or network replaces it; the rule
// likewise, replaced by RULE freestyle, standard or caro.
CommandLineSettings parseCommandLine(std::span<const std::string> words,
                                     EvaluationKind evaluation = EvaluationKind::Standard,
                                     Rule rule = Rule::Caro);

// The lines of the start-up command text in queue order, trimmed; the piece after a final line
// break is kept even when empty. No line for an empty text.
std::vector<std::string> startupCommandLines(std::string_view text);

}  // namespace tarvin
