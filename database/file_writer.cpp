#include "database/file_writer.h"

#include <filesystem>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarvin {

namespace {
constexpr size_t WriteBufferSize = size_t{1} << 16;
}

FileWriter::~FileWriter() {
  if (file) std::fclose(file);
}

bool FileWriter::open(const std::string& path) {
  if (file) close();
  file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::setvbuf(file, nullptr, _IOFBF, WriteBufferSize);
  return true;
}

bool FileWriter::write(const uint8_t* data, size_t n) {
  return file && std::fwrite(data, 1, n, file) == n;
}

bool FileWriter::sync() {
  if (!file || std::fflush(file) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
}

bool FileWriter::close() {
  if (!file) return false;
  const bool ok = std::fclose(file) == 0;
  file = nullptr;
  return ok;
}

void FileWriter::syncFolderOf(const std::string& path) {
#ifndef _WIN32
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
#else
  (void)path;
#endif
}

}  // namespace tarvin
