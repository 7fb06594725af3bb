// Local time on Windows.
#include "platform/local_time.h"

namespace tarvin::platform {

std::tm localTime(std::time_t moment) {
  std::tm fields{};
  localtime_s(&fields, &moment);
  return fields;
}

}  // namespace tarvin::platform
