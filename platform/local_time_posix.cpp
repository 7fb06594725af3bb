// Local time on POSIX systems.
#include "platform/local_time.h"

namespace tarvin::platform {

std::tm localTime(std::time_t moment) {
  std::tm fields{};
  localtime_r(&moment, &fields);
  return fields;
}

}  // namespace tarvin::platform
