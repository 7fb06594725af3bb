// Choosing the evaluation the searches use: by the start-up word EVALUATION, by INFO EVALUATION,
// and by the name the program is started under (what a game manager that passes no arguments
// can choose).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "eval/evaluation_kind.h"

namespace tarvin {

class GameController;

// The name of an evaluation in the start-up word and the replies: "standard", "learned" or
// "network".
std::string_view evaluationName(EvaluationKind evaluation);

// The evaluation a start-up word names, regardless of case ("standard", also "specified",
// "learned" or "network"); none for any other word.
std::optional<EvaluationKind> evaluationNamed(std::string_view word);

// The evaluation of a program started under this path: the learned one when the file name, less
// a ".exe" ending, ends in "-learned" (pbrain-tarvin-learned), the network when it ends in
// "-network", otherwise the standard one.
EvaluationKind evaluationOfProgram(std::string_view programPath);

// INFO EVALUATION with its value text: 0 chooses the standard evaluation, 1 the learned one, 2
// the network.
// Anything else replies with an ERROR line and keeps the evaluation in force. A change waits for
// a running search and clears the transposition table, whose stored values came from the other
// evaluation.
void applyEvaluationInfo(GameController& controller, std::string_view valueText);

// The line sent when a start-up word named no evaluation.
std::string badEvaluationWordText(std::string_view word, EvaluationKind kept);

}  // namespace tarvin
