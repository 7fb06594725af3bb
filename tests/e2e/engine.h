// What every end-to-end test shares: the engine program built beside the tests, and the
// child-process helpers that talk to it over pipes.
#pragma once

#include <string>

#include "support/process.h"
#include "support/scratch_folder.h"

namespace tarvin {

using testing::ChildProcess;
using testing::ScratchFolder;

inline const std::string EnginePath = std::string(TARVIN_BUILD_DIR) + "/pbrain-tarvin";

}  // namespace tarvin
