// File calls of the browser build: flushes only; it makes no folders and appends to no file.
#include "platform/files.h"

#include <string>

// Files live in the module's own file system, held in memory: a database opened by path lasts
// as long as the engine runs. There is no disk under it, so pushing bytes out is only a flush.
namespace tarvin::platform {

bool syncFile(std::FILE* file) { return file && std::fflush(file) == 0; }

void syncFolderOf(const std::string&) {}

// The log is not kept: a page has no folder a person could read it from, and lines held in
// memory would grow without end through a long analysis. So no log folder is made, and an
// appended line is dropped (the log does not report lost lines).
bool makeFolder(const std::string&) { return false; }

bool appendToFile(const std::string&, std::string_view) { return false; }

}  // namespace tarvin::platform
