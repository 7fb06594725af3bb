#include "database/file_writer.h"

#include "platform/files.h"

namespace tarvin {

namespace {
constexpr size_t WriteBufferSize = size_t{1} << 16;
}

FileWriter::~FileWriter() {
  if (file) std::fclose(file);
}

bool FileWriter::open(const std::string& path) {
  if (file) close();
  file = platform::openFile(path, "wb");
  if (!file) return false;
  std::setvbuf(file, nullptr, _IOFBF, WriteBufferSize);
  return true;
}

bool FileWriter::write(const uint8_t* data, size_t n) {
  return file && std::fwrite(data, 1, n, file) == n;
}

bool FileWriter::sync() { return platform::syncFile(file); }

bool FileWriter::close() {
  if (!file) return false;
  const bool ok = std::fclose(file) == 0;
  file = nullptr;
  return ok;
}

void FileWriter::syncFolderOf(const std::string& path) { platform::syncFolderOf(path); }

}  // namespace tarvin
