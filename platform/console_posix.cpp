// The console on POSIX systems: LF line ends, standard input and the command line as they are.
#include "platform/console.h"

#include <iostream>

namespace tarvin::platform {

void prepareStandardOutput() {}

std::string_view lineEnd() { return "\n"; }

std::istream& standardInput() { return std::cin; }

std::vector<std::string> commandLineWords(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

}  // namespace tarvin::platform
