#include "database/file_writer.h"

#include <filesystem>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarvin {

namespace {
constexpr size_t WriteBufferSize = size_t{1} << 16;
constexpr size_t CopyChunkSize = size_t{1} << 16;
}  // namespace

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

std::optional<bool> FileWriter::exists(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return std::nullopt;
  return std::filesystem::exists(status);
}

bool FileWriter::link(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::create_hard_link(from, to, ec);
  return !ec;
}

bool FileWriter::rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return !ec;
}

bool FileWriter::remove(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return !ec;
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

bool FileWriter::copy(const std::string& from, const std::string& to) {
  std::FILE* source = std::fopen(from.c_str(), "rb");
  if (!source) return false;
  bool ok = open(to);
  std::unique_ptr<uint8_t[]> chunk(new uint8_t[CopyChunkSize]);
  while (ok) {
    const size_t got = std::fread(chunk.get(), 1, CopyChunkSize, source);
    if (got > 0) ok = write(chunk.get(), got);
    if (got < CopyChunkSize) {
      ok = ok && !std::ferror(source);
      break;
    }
  }
  std::fclose(source);
  ok = ok && sync();
  // The file is closed even after a failure, so that no handle keeps it open.
  ok = close() && ok;
  return ok;
}

}  // namespace tarvin
