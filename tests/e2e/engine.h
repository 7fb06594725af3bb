// What every end-to-end test shares: the engine program built beside the tests, and the
// child-process helpers that talk to it over pipes.
#pragma once

#include <string>

#include "support/process.h"

namespace tarvin {

using testing::ChildProcess;
using testing::TempFolder;

inline const std::string EnginePath = std::string(TARVIN_BUILD_DIR) + "/pbrain-tarvin";

}  // namespace tarvin
