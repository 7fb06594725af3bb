/*
 * Reads the command line word by word into ServerOptions, accepting a value either after an equals
 * sign or as the next word. Reading ends at the first bad word or at a request for help, and
 * options set before that point stay set.
 */
#include "tools/board/board_options.h"

#include <charconv>

namespace tarvin::webboard {

std::string boardUsage() {
  return "usage: tarvin-board [--port 8080] [--engine build/pbrain-tarvin] [--host 127.0.0.1]\n"
         "\n"
         "Serves a board for playing and analysing with the engine at http://HOST:PORT/.\n"
         "  --port N       port to listen on (0 picks a free one); default 8080\n"
         "  --engine PATH  the brain-protocol engine to start; default build/pbrain-tarvin\n"
         "  --host ADDR    address to listen on; default 127.0.0.1 (this machine only)\n"
         "The engine runs in the current folder and writes its log there, under log/.\n";
}

bool parseBoardOptions(const std::vector<std::string>& args, ServerOptions& options, bool& help, std::string& error) {
  help = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasValue = false;
    // Splits at the first equals sign: --port=8080 gives --port and 8080, and later equals signs
    // stay in the value.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    if (name == "--help" || name == "-h") {
      help = true;
      return true;
    }
    if (name != "--port" && name != "--engine" && name != "--host") {
      error = "unknown option " + args[i];
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      // Moves i past the value, so the loop does not read it as an option; a next word that starts
      // with dashes is taken as the value too.
      value = args[++i];
    }
    if (name == "--port") {
      int port = -1;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
      // The end check refuses trailing text: 80x parses as 80 but stops before the x. An empty
      // value fails through ec.
      if (ec != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
        error = "--port must be a number from 0 to 65535, not '" + value + "'";
        return false;
      }
      options.port = port;
    } else if (name == "--engine") {
      if (value.empty()) {
        error = "--engine needs a program";
        return false;
      }
      // The whole value becomes one word of the engine's command, so a path with spaces stays in
      // one piece.
      options.engine = {value};
    } else {
      if (value.empty()) {
        error = "--host needs an address";
        return false;
      }
      options.host = value;
    }
  }
  return true;
}

}  // namespace tarvin::webboard
