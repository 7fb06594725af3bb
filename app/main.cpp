// The program's entry: the evaluation and the rule its name asks for, then the protocol run.
#include <string>
#include <vector>

#include "app/evaluation_choice.h"
#include "app/rule_choice.h"
#include "app/startup.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  tarvin::platform::prepareStandardOutput();
  const std::vector<std::string> words = tarvin::platform::commandLineWords(argc, argv);
  // Started as pbrain-tarvin-learned (or -network), the engine searches with that evaluation.
  const tarvin::EvaluationKind evaluation =
      argc > 0 ? tarvin::evaluationOfProgram(argv[0]) : tarvin::EvaluationKind::Standard;
  // Started as pbrain-tarvin-freestyle or pbrain-tarvin-standard, it plays that rule, and then
  // whichever rule the manager names.
  const tarvin::Rule rule = argc > 0 ? tarvin::ruleOfProgram(argv[0]) : tarvin::Rule::Caro;
  return tarvin::runEngine(words, tarvin::platform::standardInput(), evaluation, rule);
}
