/*
 * Adapts EngineProcess to tests by turning each time limit into a deadline counted from the call,
 * and its failures into an exception or an empty optional.
 */
#include "process.h"

#include <stdexcept>

namespace tarvin::testing {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingFolder) {
  // The program itself goes first, ahead of its arguments, as argv expects.
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string error;
  if (!process_.start(argv, workingFolder, error, tools::EngineProcess::Errors::Inherit))
    throw std::runtime_error(error);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
  std::string line;
  // Any status but Line ends up as nullopt, so a caller cannot tell a timeout from the end of
  // output.
  if (process_.readLine(line, tools::Clock::now() + timeout) != tools::ReadStatus::Line)
    return std::nullopt;
  return line;
}

std::optional<int> ChildProcess::waitExit(std::chrono::milliseconds timeout) {
  const std::optional<tools::ExitInfo> exit = process_.waitExit(tools::Clock::now() + timeout);
  if (!exit) return std::nullopt;
  return exit->shellStatus();
}

}  // namespace tarvin::testing
