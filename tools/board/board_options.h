// tarvin-board's command line.
#pragma once

#include <string>
#include <vector>

#include "tools/board/board_server.h"

namespace tarvin::webboard {

// Reads the words after the program name. Returns false with the reason in error; help is set
// when --help was asked for.
bool parseBoardOptions(const std::vector<std::string>& args, ServerOptions& options, bool& help, std::string& error);

// The --help text.
std::string boardUsage();

}  // namespace tarvin::webboard
