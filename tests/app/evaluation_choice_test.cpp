// Choosing the evaluation: by the program's name, by the start-up word EVALUATION and by INFO
// EVALUATION, with the ERROR lines of values that name none.
#include "app/evaluation_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_controller.h"
#include "app/version.h"
#include "session.h"
#include "engine/engine.h"
#include "search_environment.h"

namespace tarvin {
namespace {

using testing::runSession;

TEST(EvaluationChoice, ProgramNameThenStartUpWord) {
  const struct {
    const char* program;
    std::vector<std::string> words;
    EvaluationKind expected;
    const char* badWord;
  } cases[] = {
      {"/opt/gomocup/pbrain-tarvin", {}, EvaluationKind::Standard, ""},
      {"./pbrain-tarvin-learned", {}, EvaluationKind::Learned, ""},
      {"C:\\Engines\\PBRAIN-TARVIN-LEARNED.EXE", {}, EvaluationKind::Learned, ""},
      {"pbrain-tarvin-learned.exe", {}, EvaluationKind::Learned, ""},
      {"/usr/games/pbrain-tarvin-network", {}, EvaluationKind::Network, ""},
      {"PBRAIN-TARVIN-NETWORK.EXE", {}, EvaluationKind::Network, ""},
      {"pbrain-tarvin-learned", {"EVALUATION", "Network"}, EvaluationKind::Network, ""},
      // Only the file's own name counts, not a folder's.
      {"/engines/pbrain-tarvin-learned/pbrain-tarvin", {}, EvaluationKind::Standard, ""},
      {"pbrain-tarvin-learned-old", {}, EvaluationKind::Standard, ""},
      // The word wins over the name, in any letter case.
      {"pbrain-tarvin", {"EVALUATION", "learned"}, EvaluationKind::Learned, ""},
      {"pbrain-tarvin-learned", {"evaluation", "Standard"}, EvaluationKind::Standard, ""},
      {"pbrain-tarvin-learned", {"EVALUATION", "specified"}, EvaluationKind::Standard, ""},
      {"pbrain-tarvin", {"THREADS", "1", "Evaluation", "LEARNED", "BENCH"},
       EvaluationKind::Learned, ""},
      // A word that names no evaluation keeps the name's and is reported.
      {"pbrain-tarvin-learned", {"EVALUATION", "1"}, EvaluationKind::Learned, "1"},
      {"pbrain-tarvin", {"EVALUATION", "BENCH"}, EvaluationKind::Standard, "BENCH"},
      // As the last word it changes nothing.
      {"pbrain-tarvin", {"EVALUATION"}, EvaluationKind::Standard, ""},
  };
  for (const auto& c : cases) {
    const CommandLineSettings settings =
        parseCommandLine(c.words, evaluationOfProgram(c.program));
    EXPECT_EQ(settings.evaluation, c.expected) << c.program;
    EXPECT_EQ(settings.badEvaluationWord, c.badWord) << c.program;
  }
  EXPECT_EQ(badEvaluationWordText("best", EvaluationKind::Learned),
            "ERROR EVALUATION takes standard, learned or network, not \"best\"; the learned evaluation stays");
}

// INFO EVALUATION switches between the three; ABOUT's build field names the learned one and the
// network, and stays as it always was for the standard one. A value other than 0, 1 or 2 is
// refused with an ERROR line and the evaluation in force stays.
TEST(EvaluationChoice, InfoSwitchesAndRefusesBadValues) {
  GameController controller(testing::testEngine());
  Engine& engine = controller.engine();
  ASSERT_EQ(engine.evaluation(), EvaluationKind::Standard);
  EXPECT_EQ(aboutText(EvaluationKind::Standard), aboutText());
  EXPECT_NE(aboutText(EvaluationKind::Network).find(
                "build=\"" + buildLabel() + ", network evaluation\""),
            std::string::npos);
  const std::string learnedAbout = aboutText(EvaluationKind::Learned) + "\n";
  EXPECT_NE(learnedAbout.find("build=\"" + buildLabel() + ", learned evaluation\""),
            std::string::npos);

  const struct {
    const char* input;
    const char* replies;  // "#" stands for the ABOUT line of the evaluation after the input
    EvaluationKind after;
  } cases[] = {
      {"ABOUT\n", "#", EvaluationKind::Standard},
      {"INFO EVALUATION 1\nABOUT\n", "#", EvaluationKind::Learned},
      {"INFO EVALUATION 3\nABOUT\n",
       "ERROR INFO EVALUATION takes 0 (standard), 1 (learned) or 2 (network), not \"3\"; the learned "
       "evaluation stays\n#",
       EvaluationKind::Learned},
      {"INFO EVALUATION 2\nABOUT\n", "#", EvaluationKind::Network},
      {"INFO EVALUATION 1\n", "", EvaluationKind::Learned},
      {"INFO EVALUATION 0\nABOUT\n", "#", EvaluationKind::Standard},
      {"info evaluation1\n", "", EvaluationKind::Learned},
      {"INFO EVALUATION learned\nINFO EVALUATION\nINFO EVALUATION -1\nINFO EVALUATION 1,0\n",
       "ERROR INFO EVALUATION takes 0 (standard), 1 (learned) or 2 (network), not \"LEARNED\"; the learned "
       "evaluation stays\n"
       "ERROR INFO EVALUATION takes 0 (standard), 1 (learned) or 2 (network), not \"\"; the learned "
       "evaluation stays\n"
       "ERROR INFO EVALUATION takes 0 (standard), 1 (learned) or 2 (network), not \"-1\"; the learned "
       "evaluation stays\n"
       "ERROR INFO EVALUATION takes 0 (standard), 1 (learned) or 2 (network), not \"1,0\"; the learned "
       "evaluation stays\n",
       EvaluationKind::Learned},
      {"INFO EVALUATION 0\n", "", EvaluationKind::Standard},
  };
  for (const auto& c : cases) {
    std::string expected = c.replies;
    if (const size_t about = expected.find('#'); about != std::string::npos)
      expected.replace(about, 1, aboutText(c.after) + "\n");
    EXPECT_EQ(runSession(controller, c.input), expected) << c.input;
    EXPECT_EQ(engine.evaluation(), c.after) << c.input;
  }
  engine.setEvaluation(EvaluationKind::Standard);
}

}  // namespace
}  // namespace tarvin
