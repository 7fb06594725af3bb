// Choosing the rule the engine plays: by the start-up word RULE, by the name the program is
// started under (pbrain-tarvin-freestyle, pbrain-tarvin-standard), and in a program started for
// another rule than Caro by INFO RULE with the managers' numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board/rule.h"
#include "eval/evaluation_kind.h"

namespace tarvin {

class GameController;

// The rule a start-up word names, regardless of case ("freestyle", "standard" or "caro"); none
// for any other word.
std::optional<Rule> ruleNamed(std::string_view word);

// The rule of a program started under this path: freestyle when the file name, less a ".exe"
// ending, ends in "-freestyle", standard for "-standard", otherwise Caro.
Rule ruleOfProgram(std::string_view programPath);

// The rule an INFO RULE number names: 0 freestyle, 1 standard, 8 Caro (9, Caro with the bit for
// exactly five, too); none for renju and every other number.
std::optional<Rule> ruleNumbered(int64_t number);

// Whether an evaluation may play a rule. The learned weights were fitted to Caro games and play
// only Caro; the standard evaluation plays every rule.
bool evaluationPlays(EvaluationKind evaluation, Rule rule);

// Makes `rule` the rule of the games to come: waits for a running search, unpacks the rule's
// tables, clears the transposition table (its values were found under the other rule) and
// rebuilds the position stone by stone on the new tables. An evaluation that does not play the
// rule gives way to the standard one, with a MESSAGE line.
void chooseRule(GameController& controller, Rule rule);

// INFO RULE with its number, in a program that follows the manager's rule. A rule the engine does
// not play gets one ERROR line, and the rule in force stays.
void applyRuleInfo(GameController& controller, int64_t number);

// The line sent when a start-up word named no rule.
std::string badRuleWordText(std::string_view word, Rule kept);

// The line sent when the start-up words ask for an evaluation that does not play the rule.
std::string evaluationNotForRuleText(EvaluationKind evaluation, Rule rule);

}  // namespace tarvin
