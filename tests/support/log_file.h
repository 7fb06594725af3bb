// Reading the engine's dated log files in tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvin::testing {

// The lines of a text file, each without its line break; a last line without one is kept as is.
std::vector<std::string> readLines(const std::string& path);

// The text of a log line after its "YYYY-MM-DDTHH:MM:SS.mmm [COMMON]: " head; empty when the line
// does not begin with such a head.
std::optional<std::string_view> logText(std::string_view line);

}  // namespace tarvin::testing
