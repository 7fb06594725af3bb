#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

// Files live in the module's own file system, held in memory: a database opened by path lasts
// as long as the engine runs. There is no disk under it, so pushing bytes out is only a flush.
namespace tarvin::platform {

std::FILE* openFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

bool syncFile(std::FILE* file) { return file && std::fflush(file) == 0; }

bool replaceFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool linkFile(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str()) == 0;
}

bool removeFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::optional<bool> pathExists(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  return std::nullopt;
}

void syncFolderOf(const std::string&) {}

// The log is not kept: a page has no folder a person could read it from, and lines held in
// memory would grow without end through a long analysis. So no log folder is made, and an
// appended line is dropped (the log does not report lost lines).
bool makeFolder(const std::string&) { return false; }

bool appendToFile(const std::string&, std::string_view) { return false; }

}  // namespace tarvin::platform
