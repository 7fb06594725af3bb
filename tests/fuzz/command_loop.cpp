// Arbitrary bytes as standard input: classification of every line, the number readers, and the
// whole command loop run in-process with replies and log lines thrown away.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/command_loop.h"
#include "app/command_table.h"
#include "app/game_controller.h"
#include "app/output.h"
#include "app/point_text.h"
#include "app/text.h"

namespace {

// A stream that swallows everything written to it.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

struct Quiet {
  Quiet() : stream(&buffer) {
    tarvin::logger().setFolder("");
    tarvin::outputChannel().setSink(&stream);
  }
  NullBuffer buffer;
  std::ostream stream;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Quiet quiet;
  if (size == 0) return 0;
  // The first byte picks whether a search is running, so the refusal path is fuzzed too.
  bool searching = data[0] & 1;
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);

  std::istringstream lines(input);
  for (std::string line; std::getline(lines, line);) {
    std::string text = tarvin::upperCase(tarvin::trimBlanks(line));
    tarvin::ClassifiedCommand command = tarvin::classifyCommand(text);
    if (command.id == tarvin::CommandId::Unknown && !command.argument.empty()) __builtin_trap();
    tarvin::splitNumbers(command.argument, " ,");
  }

  std::vector<std::string> words;
  std::istringstream split(input);
  for (std::string word; split >> word;) words.push_back(word);
  tarvin::CommandLineSettings settings = tarvin::parseCommandLine(words);
  if (settings.threadCount < 1 || settings.multiPvCount < 1 || settings.hashBytes < 1) __builtin_trap();

  tarvin::GameController controller;
  controller.searching = searching;
  for (const std::string& line : tarvin::startupCommandLines(settings.startupCommands))
    tarvin::queueLine(controller, line);
  std::istringstream in(input);
  tarvin::readInput(*controller.input, in);
  tarvin::runCommandLoop(controller);
  return 0;
}
