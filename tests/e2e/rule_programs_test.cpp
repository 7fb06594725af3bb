// The rule programs as a game manager meets them: each names its rule in ABOUT, and plays a short
// match against itself, refereed by that rule, without an illegal move, a timeout or a crash.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine.h"

namespace tarvin {
namespace {

struct RuleProgram {
  const char* rule;
  const char* program;
  const char* variant;
};

const RuleProgram RulePrograms[] = {
    {"freestyle", "pbrain-tarvin-freestyle", "Freestyle5"},
    {"standard", "pbrain-tarvin-standard", "Standard5"},
    {"caro", "pbrain-tarvin", "Caro5"},
};

std::string programPath(const RuleProgram& p) {
  return std::string(TARVIN_BUILD_DIR) + "/" + p.program;
}

TEST(RulePrograms, NameTheirRuleInAbout) {
  for (const RuleProgram& p : RulePrograms) {
    ScratchFolder folder;
    ChildProcess engine(programPath(p), {}, folder.path());
    engine.writeLine("ABOUT");
    const std::optional<std::string> about = engine.readLine();
    ASSERT_TRUE(about) << p.program;
    EXPECT_NE(about->find(std::string("variant=\"") + p.variant + "\""), std::string::npos)
        << *about;
    engine.writeLine("END");
    EXPECT_EQ(engine.waitExit(), 0) << p.program;
  }
}

TEST(RulePrograms, PlayThemselvesUnderTheirRule) {
  const std::string match = std::string(TARVIN_BUILD_DIR) + "/tarvin-match";
  for (const RuleProgram& p : RulePrograms) {
    SCOPED_TRACE(p.rule);
    ScratchFolder folder;
    const std::vector<std::string> words = {
        "--engine1", programPath(p), "--engine2", programPath(p), "--rule",
        p.rule,      "--games",      "2",         "--turn-time",  "100",
        "--size",    "15",           "--out",     (folder.path() / "games").string()};
    ChildProcess referee(match, words, folder.path());
    std::vector<std::string> lines;
    while (std::optional<std::string> line = referee.readLine(std::chrono::minutes(3)))
      lines.push_back(*line);
    ASSERT_EQ(referee.waitExit(), 0);
    int games = 0;
    bool faultsCounted = false;
    for (const std::string& line : lines) {
      if (line.starts_with("game ")) {
        ++games;
        // Every game ends on the board: a five by the rule, or a full board.
        EXPECT_TRUE(line.find(" five (five at ") != std::string::npos ||
                    line.find(" full board") != std::string::npos)
            << line;
      }
      if (line.starts_with("Timeouts: ")) {
        faultsCounted = true;
        for (const char* fault : {"Timeouts", "illegal moves", "crashes", "start failures"})
          EXPECT_TRUE(std::regex_search(line, std::regex(std::string(fault) + ": \\S+ 0, \\S+ 0")))
              << line;
      }
    }
    EXPECT_EQ(games, 2);
    EXPECT_TRUE(faultsCounted);
  }
}

}  // namespace
}  // namespace tarvin
