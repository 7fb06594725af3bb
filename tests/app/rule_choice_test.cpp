// Choosing the rule: by the program's name, by the start-up word RULE and, in a program started
// for freestyle or standard, by INFO RULE with the managers' numbers.
#include "app/rule_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_controller.h"
#include "app/version.h"
#include "board/pattern_table.h"
#include "engine/engine.h"
#include "search_environment.h"
#include "session.h"

namespace tarvin {
namespace {

using testing::runSession;

TEST(RuleChoice, ProgramNameThenStartUpWord) {
  const struct {
    const char* program;
    std::vector<std::string> words;
    Rule expected;
    const char* badWord;
  } cases[] = {
      {"/opt/gomocup/pbrain-tarvin", {}, Rule::Caro, ""},
      {"./pbrain-tarvin-freestyle", {}, Rule::Freestyle, ""},
      {"C:\\Engines\\PBRAIN-TARVIN-STANDARD.EXE", {}, Rule::Standard, ""},
      {"pbrain-tarvin-freestyle.exe", {}, Rule::Freestyle, ""},
      {"pbrain-tarvin-learned", {}, Rule::Caro, ""},
      // Only the file's own name counts, not a folder's.
      {"/engines/pbrain-tarvin-standard/pbrain-tarvin", {}, Rule::Caro, ""},
      // The word wins over the name, in any letter case.
      {"pbrain-tarvin", {"RULE", "freestyle"}, Rule::Freestyle, ""},
      {"pbrain-tarvin-freestyle", {"rule", "CARO"}, Rule::Caro, ""},
      {"pbrain-tarvin", {"THREADS", "1", "Rule", "Standard", "BENCH"}, Rule::Standard, ""},
      // A word that names no rule keeps the name's and is reported.
      {"pbrain-tarvin-standard", {"RULE", "renju"}, Rule::Standard, "renju"},
      {"pbrain-tarvin", {"RULE", "0"}, Rule::Caro, "0"},
      {"pbrain-tarvin", {"RULE"}, Rule::Caro, ""},
  };
  for (const auto& c : cases) {
    const CommandLineSettings settings =
        parseCommandLine(c.words, EvaluationKind::Standard, ruleOfProgram(c.program));
    EXPECT_EQ(settings.rule, c.expected) << c.program;
    EXPECT_EQ(settings.badRuleWord, c.badWord) << c.program;
  }
  EXPECT_EQ(badRuleWordText("renju", Rule::Standard),
            "ERROR RULE takes freestyle, standard or caro, not \"renju\"; standard stays");
}

std::string aboutLine(Rule rule) { return aboutText(EvaluationKind::Standard, rule) + "\n"; }

// INFO RULE in a program that follows it: the managers' numbers choose the rule, ABOUT names it,
// a rule the engine does not play is refused with one ERROR line, and the position on the board
// is kept. The learned evaluation, fitted to Caro games, gives way to the standard one elsewhere.
TEST(RuleChoice, InfoRuleInAProgramThatFollowsIt) {
  usePatternRule(Rule::Freestyle);
  GameController controller(testing::testEngine());
  controller.setFollowsRuleInfo(true);
  Engine& engine = controller.engine();
  const std::string refused = " is a rule this engine does not play (0 freestyle, 1 standard, "
                              "8 caro); ";
  const struct {
    const char* input;
    std::string replies;
    Rule after;
  } cases[] = {
      {"ABOUT\n", aboutLine(Rule::Freestyle), Rule::Freestyle},
      {"INFO RULE 1\nABOUT\n", aboutLine(Rule::Standard), Rule::Standard},
      {"INFO RULE 4\n", "ERROR INFO RULE 4" + refused + "standard stays\n", Rule::Standard},
      {"INFO RULE 2\nINFO RULE 5\n",
       "ERROR INFO RULE 2" + refused + "standard stays\nERROR INFO RULE 5" + refused +
           "standard stays\n",
       Rule::Standard},
      {"INFO RULE 8\nABOUT\n", aboutLine(Rule::Caro), Rule::Caro},
      {"INFO RULE 0\nABOUT\n", aboutLine(Rule::Freestyle), Rule::Freestyle},
      {"INFO RULE 9\n", "", Rule::Caro},
      {"INFO EVALUATION 1\nINFO RULE 0\n",
       "MESSAGE the learned evaluation plays only caro; the standard evaluation plays "
       "freestyle\n",
       Rule::Freestyle},
      {"INFO EVALUATION 1\n",
       "ERROR the learned evaluation plays only caro, not freestyle; the standard evaluation "
       "stays\n",
       Rule::Freestyle},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runSession(controller, c.input), c.replies) << c.input;
    EXPECT_EQ(patternRule(), c.after) << c.input;
    EXPECT_EQ(engine.evaluation(), EvaluationKind::Standard) << c.input;
  }

  // Stones set before the rule changes stand where they stood, with the new rule's patterns: the
  // six in a row is no five in standard, and a five in freestyle.
  EXPECT_EQ(runSession(controller, "START 15\nINFO RULE 1\nYXBOARD\n1,7,1\n2,7,1\n3,7,1\n4,7,1\n"
                                   "5,7,1\n6,7,1\n1,9,2\n2,9,2\n3,9,2\n4,9,2\n5,9,2\nDONE\n"),
            "OK\n");
  EXPECT_EQ(controller.board().classCount(Colour::One, ClassFive), 0);
  const size_t stones = controller.board().moves().size();
  EXPECT_EQ(runSession(controller, "INFO RULE 0\n"), "");
  EXPECT_EQ(controller.board().moves().size(), stones);
  EXPECT_GT(controller.board().classCount(Colour::One, ClassFive), 0);
  usePatternRule(Rule::Caro);
}

// The Caro program keeps its rule: INFO RULE is accepted with any number and sends nothing.
TEST(RuleChoice, TheCaroProgramKeepsItsRule) {
  usePatternRule(Rule::Caro);
  GameController controller(testing::testEngine());
  EXPECT_EQ(runSession(controller, "INFO RULE 0\nINFO RULE 1\nINFO RULE 4\nABOUT\n"),
            aboutLine(Rule::Caro));
  EXPECT_EQ(patternRule(), Rule::Caro);
}

}  // namespace
}  // namespace tarvin
