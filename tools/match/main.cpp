// tarvin-match: plays games between two engines and judges them by freestyle, standard or Caro.
#include <signal.h>

#include <iostream>

#include "tools/common/engine_process.h"
#include "tools/match/match_options.h"
#include "tools/match/match_runner.h"
#include "tools/match/merge.h"

namespace {

// An interrupted match takes its engines with it.
void onInterrupt(int sig) {
  // The engines go first: raising the signal again under its default action ends this process, and
  // nothing here could stop them after that.
  tarvin::tools::killAllEngines();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

// The exit status is 0 for success and for help, 2 for a bad command line, and 1 when the match or
// the merge fails.
int main(int argc, char** argv) {
  using namespace tarvin::match;
  std::string error;
  // Caught before option parsing, which would take "merge" for an unknown option; it counts only
  // as the first word.
  if (argc > 1 && std::string(argv[1]) == "merge") {
    MatchTally tally;
    if (!mergeResults(std::vector<std::string>(argv + 2, argv + argc), std::cout, tally, error)) {
      std::cerr << "tarvin-match merge: " << error << "\n(usage: tarvin-match merge DIR...)\n";
      return 1;
    }
    return 0;
  }
  MatchOptions options;
  if (!parseMatchOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "tarvin-match: " << error << "\n(see tarvin-match --help)\n";
    return 2;
  }
  if (options.help) {
    std::cout << matchUsage();
    return 0;
  }
  ::signal(SIGINT, onInterrupt);
  ::signal(SIGTERM, onInterrupt);
  MatchTally tally;
  if (!runMatch(options, std::cout, tally, error)) {
    std::cerr << "tarvin-match: " << error << '\n';
    return 1;
  }
  return 0;
}
