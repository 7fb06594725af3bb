// The file calls of a database save: the new file, the backup and the replacing rename.
#include "database/file_writer.h"

#include <memory>

#include "platform/files.h"

namespace tarvin {

namespace {
// Holds one C stdio stream at a time and hands path operations straight to the platform layer. A
// save calls open, write, sync and close in that order, since sync needs the open handle. In copy
// those calls are virtual, so a derived writer's overrides act there too.
constexpr size_t WriteBufferSize = size_t{1} << 16;
constexpr size_t CopyChunkSize = size_t{1} << 16;
}  // namespace

FileWriter::~FileWriter() {
  if (file) std::fclose(file);
}

bool FileWriter::open(const std::string& path) {
  if (file) close();
  file = platform::openFile(path, "wb");
  if (!file) return false;
  // Must come before any other operation on the stream; the null buffer lets the library allocate
  // its own.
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
  // Cleared even when fclose fails, because the stream is gone either way and the destructor would
  // close it again.
  file = nullptr;
  return ok;
}

std::optional<bool> FileWriter::exists(const std::string& path) {
  return platform::pathExists(path);
}

bool FileWriter::link(const std::string& from, const std::string& to) {
  return platform::linkFile(from, to);
}

bool FileWriter::rename(const std::string& from, const std::string& to) {
  return platform::replaceFile(from, to);
}

bool FileWriter::remove(const std::string& path) { return platform::removeFile(path); }

void FileWriter::syncFolderOf(const std::string& path) { platform::syncFolderOf(path); }

bool FileWriter::copy(const std::string& from, const std::string& to) {
  std::FILE* source = platform::openFile(from, "rb");
  if (!source) return false;
  bool ok = open(to);
  std::unique_ptr<uint8_t[]> chunk(new uint8_t[CopyChunkSize]);
  while (ok) {
    const size_t got = std::fread(chunk.get(), 1, CopyChunkSize, source);
    if (got > 0) ok = write(chunk.get(), got);
    // A short read means end or error, which ferror tells apart: 70,000 bytes arrive as 65,536,
    // then 4,464.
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
