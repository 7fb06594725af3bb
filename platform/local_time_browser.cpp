#include "platform/local_time.h"

namespace tarvin::platform {

// The time zone is the one the browser or Node reports.
std::tm localTime(std::time_t moment) {
  std::tm fields{};
  localtime_r(&moment, &fields);
  return fields;
}

}  // namespace tarvin::platform
