// Choosing the evaluation by the start-up word, by INFO EVALUATION and by the program's name.
#include "app/evaluation_choice.h"

#include "app/game_controller.h"
#include "app/output.h"
#include "app/rule_choice.h"
#include "app/text.h"
#include "board/pattern_table.h"
#include "engine/engine.h"

namespace tarvin {

namespace {

// The evaluation an INFO EVALUATION value chooses: the number alone, nothing after it.
std::optional<EvaluationKind> evaluationNumbered(std::string_view value) {
  for (const EvaluationNames& names : EvaluationCatalogue)
    if (value == names.number) return names.kind;
  return std::nullopt;
}

// The evaluations one may choose, by number ("0 (standard), 1 (learned) or 2 (network)") or by
// word ("standard, learned or network").
std::string evaluationChoicesText(bool byNumber) {
  std::string text;
  const size_t count = std::size(EvaluationCatalogue);
  for (size_t i = 0; i < count; ++i) {
    const EvaluationNames& names = EvaluationCatalogue[i];
    if (i > 0) text += i + 1 == count ? " or " : ", ";
    text += byNumber ? std::string(names.number) + " (" + std::string(names.word) + ")"
                     : std::string(names.word);
  }
  return text;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         equalsIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

}  // namespace

std::string_view evaluationName(EvaluationKind evaluation) { return namesOf(evaluation).word; }

std::optional<EvaluationKind> evaluationNamed(std::string_view word) {
  for (const EvaluationNames& names : EvaluationCatalogue)
    if (equalsIgnoringCase(word, names.word)) return names.kind;
  // The engine's own evaluation is also known as the specified one.
  if (equalsIgnoringCase(word, "specified")) return EvaluationKind::Standard;
  return std::nullopt;
}

EvaluationKind evaluationOfProgram(std::string_view programPath) {
  std::string_view name = programPath.substr(programPath.find_last_of("/\\") + 1);
  if (endsWithIgnoringCase(name, ".exe")) name.remove_suffix(4);
  for (const EvaluationNames& names : EvaluationCatalogue)
    if (!names.programSuffix.empty() && endsWithIgnoringCase(name, names.programSuffix))
      return names.kind;
  return EvaluationCatalogue[0].kind;
}

void applyEvaluationInfo(GameController& controller, std::string_view valueText) {
  Engine& engine = controller.engine();
  const EvaluationKind current = engine.evaluation();
  const std::optional<EvaluationKind> chosen = evaluationNumbered(valueText);
  if (!chosen) {
    reply("ERROR INFO EVALUATION takes " + evaluationChoicesText(true) + ", not \"" +
          std::string(valueText) + "\"; the " + std::string(evaluationName(current)) +
          " evaluation stays");
    return;
  }
  if (*chosen == current) return;
  if (!evaluationPlays(*chosen, patternRule())) {
    reply(evaluationNotForRuleText(*chosen, patternRule()));
    return;
  }
  engine.waitForSearchFinished();
  engine.setEvaluation(*chosen);
  engine.clearTable();
}

std::string badEvaluationWordText(std::string_view word, EvaluationKind kept) {
  return "ERROR EVALUATION takes " + evaluationChoicesText(false) + ", not \"" + std::string(word) + "\"; the " +
         std::string(evaluationName(kept)) + " evaluation stays";
}

}  // namespace tarvin
