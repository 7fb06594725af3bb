// tarvin-make-openings: writes an openings file for tarvin-match to standard output. With
// --engine it keeps only the openings that engine judges balanced, telling each judgement on
// standard error as it goes.
#include <iostream>
#include <string>
#include <vector>

#include "tools/match/balanced_openings.h"
#include "tools/match/opening_judge.h"
#include "tools/match/opening_maker.h"

// Prints the finished openings file to standard output and sends errors and progress to standard
// error, so the output can be redirected straight into a file. Without a balance rule the text
// comes directly from the opening rule; otherwise an engine judges candidates and the kept set is
// printed at the end. The exit code is 2 for bad options and 1 when the balanced search fails.
int main(int argc, char** argv) {
  using namespace tarvin::match;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << makeOpeningsUsage();
    return 0;
  }
  OpeningRule rule;
  BalanceRule balance;
  std::string error;
  if (!parseMakeOpeningsOptions(args, rule, balance, error)) {
    std::cerr << "tarvin-make-openings: " << error << "\n" << makeOpeningsUsage();
    return 2;
  }
  if (!balance.on()) {
    std::cout << openingsFileText(rule);
    return 0;
  }

  EngineJudge engine(balance);
  auto judge = [&](const Opening& opening, OpeningScore& score, std::string& why) {
    return engine.judge(opening, score, why);
  };
  int kept = 0;
  auto report = [&](int number, const JudgedOpening& judged, bool keep) {
    // Counted before printing, so the total on a kept opening's line already includes it.
    kept += keep ? 1 : 0;
    std::cerr << "#" << number << " " << formatOpening(judged.opening) << ": depth " << judged.score.depth
              << " ev " << judged.score.text() << (keep ? " kept " : " dropped ") << kept << "/" << rule.count
              << std::endl;
  };
  BalancedSet set;
  if (!makeBalancedOpenings(rule, balance, judge, set, error, report)) {
    std::cerr << "tarvin-make-openings: " << error << "\n";
    return 1;
  }
  // Falling short is only a warning: the smaller set is still written and the exit code stays 0.
  if (static_cast<int>(set.kept.size()) < rule.count) {
    std::cerr << "tarvin-make-openings: the rule gave only " << set.kept.size() << " balanced openings of the "
              << rule.count << " asked for\n";
  }
  std::cout << balancedFileText(rule, balance, set);
  return 0;
}
