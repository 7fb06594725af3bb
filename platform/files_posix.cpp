// File calls on POSIX systems: replacing renames, links, flushes to disk and folders.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

// The calls that write through to the disk and the log's folder and appends; opening, renaming,
// linking and looking up files are in file_calls_posix.cpp, shared with the browser.
namespace tarvin::platform {

bool syncFile(std::FILE* file) {
  return file && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

void syncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

bool makeFolder(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
  return ::mkdir(path.c_str(), 0777) == 0;
}

bool appendToFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  const bool closed = ::close(fd) == 0;
  return written == static_cast<ssize_t>(bytes.size()) && closed;
}

}  // namespace tarvin::platform
