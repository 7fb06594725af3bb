// Arbitrary bytes as standard input: classification of every line, the number readers, and the
// whole command loop run in-process with replies and log lines thrown away. Searches really run,
// on the engine's own thread pool, so the refusals while one runs and the stop are fuzzed too.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/command_loop.h"
#include "app/command_table.h"
#include "app/game_controller.h"
#include "app/info_settings.h"
#include "app/output.h"
#include "app/point_text.h"
#include "app/text.h"
#include "board/pattern_table.h"
#include "engine/engine.h"
#include "engine/engine_test_access.h"

namespace {

// A stream that swallows everything written to it.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// Made once: the process-wide tables and an engine of one search thread with a small table, as
// at start-up, and the replies silenced.
struct Harness {
  Harness() : stream(&buffer) {
    tarvin::logger().setFolder("");
    tarvin::outputChannel().setSink(&stream);
    tarvin::preparePatternTables();
    EngineTestAccess::threads(engine).rebuild(1, 1);
    EngineTestAccess::table(engine).resize(uint64_t{1} << 20);
  }
  NullBuffer buffer;
  std::ostream stream;
  tarvin::Engine engine;
};

// Commands the harness keeps away from the loop: the benchmark runs for half a minute, and a
// database path would create files named by the input.
bool leftOut(tarvin::CommandId id) {
  return id == tarvin::CommandId::Bench || id == tarvin::CommandId::YxSetDatabase;
}

// Every game starts on a short clock and a shallow depth, so that a search an input starts ends
// in milliseconds unless the input itself asks for more.
constexpr const char* QuickSettings[] = {"INFO timeout_turn 50", "INFO max_depth 3",
                                         "INFO max_memory 16777216"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness harness;
  if (size == 0) return 0;
  // The first byte picks whether a search is running, so the refusal path is fuzzed too.
  bool searching = data[0] & 1;
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);

  // Every line is classified and its numbers read; the lines the loop may run are kept.
  std::string kept;
  std::istringstream lines(input);
  for (std::string line; std::getline(lines, line);) {
    std::string text = tarvin::upperCase(tarvin::trimBlanks(line));
    tarvin::ClassifiedCommand command = tarvin::classifyCommand(text);
    if (command.id == tarvin::CommandId::Unknown && !command.argument.empty()) __builtin_trap();
    tarvin::splitNumbers(command.argument, " ,");
    if (!leftOut(command.id)) kept += line + "\n";
  }

  std::vector<std::string> words;
  std::istringstream split(input);
  for (std::string word; split >> word;) words.push_back(word);
  tarvin::CommandLineSettings settings = tarvin::parseCommandLine(words);
  if (settings.threadCount < 1 || settings.multiPvCount < 1 || settings.hashBytes < 1) __builtin_trap();

  tarvin::GameController controller(harness.engine);
  controller.setSearching(searching);
  for (const char* line : QuickSettings) tarvin::queueLine(controller, line);
  for (const std::string& line : tarvin::startupCommandLines(settings.startupCommands))
    if (!leftOut(tarvin::classifyCommand(tarvin::upperCase(tarvin::trimBlanks(line))).id))
      tarvin::queueLine(controller, line);
  // A search still running at the end of the input is stopped, as a GUI would.
  kept += "YXSTOP\n";
  std::istringstream in(kept);
  tarvin::readInput(controller.input(), in);
  tarvin::runCommandLoop(controller);
  return 0;
}
