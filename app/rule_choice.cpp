// Choosing the rule by the start-up word, by the program's name and by INFO RULE.
#include "app/rule_choice.h"

#include "app/evaluation_choice.h"
#include "app/game_controller.h"
#include "app/output.h"
#include "app/text.h"
#include "board/pattern_table.h"
#include "engine/engine.h"

namespace tarvin {

namespace {

// The length test comes first because the unsigned subtraction would wrap for a text shorter than
// the ending.
bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         equalsIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

std::string ruleWord(Rule rule) { return std::string(namesOf(rule).word); }

}  // namespace

std::optional<Rule> ruleNamed(std::string_view word) {
  for (const RuleNames& names : RuleCatalogue)
    if (equalsIgnoringCase(word, names.word)) return names.rule;
  return std::nullopt;
}

Rule ruleOfProgram(std::string_view programPath) {
  // Without a separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
  // taken as the name.
  std::string_view name = programPath.substr(programPath.find_last_of("/\\") + 1);
  if (endsWithIgnoringCase(name, ".exe")) name.remove_suffix(4);
  // Every name ends with an empty suffix, so a catalogue entry without one must be passed over or
  // it would match any program.
  for (const RuleNames& names : RuleCatalogue)
    if (!names.programSuffix.empty() && endsWithIgnoringCase(name, names.programSuffix))
      return names.rule;
  return Rule::Caro;
}

// Gives nothing for an unknown number, which applyRuleInfo turns into its ERROR line.
std::optional<Rule> ruleNumbered(int64_t number) {
  // Bit 0 asks for exactly five, which Caro's five is anyway.
  if (number == 9) return Rule::Caro;
  for (const RuleNames& names : RuleCatalogue)
    if (number == names.infoNumber) return names.rule;
  return std::nullopt;
}

bool evaluationPlays(EvaluationKind evaluation, Rule rule) {
  return evaluation == EvaluationKind::Standard || rule == Rule::Caro;
}

void chooseRule(GameController& controller, Rule rule) {
  Engine& engine = controller.engine();
  // Naming the rule already in force costs nothing: a running search goes on and the transposition
  // table keeps its entries.
  if (rule == patternRule()) return;
  // The order matters: the search must end before the tables it uses are replaced, and the new
  // pattern tables must be in place before the board is rebuilt on them.
  engine.waitForSearchFinished();
  usePatternRule(rule);
  engine.clearTable();
  controller.rebuildBoard();
  // Tested against the engine's current evaluation, so the message can still name it before it is
  // replaced. The change is one-way: a later return to Caro through this function leaves the
  // standard evaluation in place.
  if (!evaluationPlays(engine.evaluation(), rule)) {
    message("the " + std::string(evaluationName(engine.evaluation())) +
            " evaluation plays only caro; the standard evaluation plays " + ruleWord(rule));
    engine.setEvaluation(EvaluationKind::Standard);
  }
}

void applyRuleInfo(GameController& controller, int64_t number) {
  const std::optional<Rule> rule = ruleNumbered(number);
  // A refused number returns before chooseRule, so neither the search nor the position is touched.
  if (!rule) {
    reply("ERROR INFO RULE " + std::to_string(number) +
          " is a rule this engine does not play (0 freestyle, 1 standard, 8 caro); " +
          ruleWord(patternRule()) + " stays");
    return;
  }
  chooseRule(controller, *rule);
}

// Only builds the text; setUpEngine sends it, passing the rule of the settings as the one kept.
std::string badRuleWordText(std::string_view word, Rule kept) {
  return "ERROR RULE takes freestyle, standard or caro, not \"" + std::string(word) + "\"; " +
         ruleWord(kept) + " stays";
}

// Builds the text without changing the engine; setUpEngine selects the standard evaluation itself
// after replying.
std::string evaluationNotForRuleText(EvaluationKind evaluation, Rule rule) {
  return "ERROR the " + std::string(evaluationName(evaluation)) + " evaluation plays only caro, not " +
         ruleWord(rule) + "; the standard evaluation stays";
}

}  // namespace tarvin
