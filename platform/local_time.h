// The local calendar time of a clock reading, for the log's time stamps and file names.
#pragma once

#include <ctime>

namespace tarvin::platform {

// The calendar fields of the moment in the local time zone; safe to call from any thread.
std::tm localTime(std::time_t moment);

}  // namespace tarvin::platform
