// The position database's records: kept sorted, loaded from and saved to one file.
#include "database/database.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace tarvin {

namespace {

constexpr size_t ReadChunkSize = size_t{1} << 16;

// Reads a file in large chunks; each read either delivers all bytes asked for or fails.
class ChunkReader {
 public:
  explicit ChunkReader(std::FILE* f) : file(f), buffer(new uint8_t[ReadChunkSize]) {}

  bool read(uint8_t* out, size_t n) {
    while (n > 0) {
      if (pos == end && !refill()) return false;
      const size_t take = std::min(n, end - pos);
      std::memcpy(out, buffer.get() + pos, take);
      pos += take;
      out += take;
      n -= take;
    }
    return true;
  }

  bool readU16(uint16_t& v) {
    uint8_t b[2];
    if (!read(b, 2)) return false;
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }

 private:
  bool refill() {
    pos = 0;
    end = std::fread(buffer.get(), 1, ReadChunkSize, file);
    return end > 0;
  }

  std::FILE* file;
  std::unique_ptr<uint8_t[]> buffer;
  size_t pos = 0;
  size_t end = 0;
};

// What one database file holds: every complete record up to the first damage.
struct FileContents {
  bool opened = false;
  uint32_t count = 0;
  std::vector<DatabaseRecord> records;
};

FileContents readDatabaseFile(const std::string& path) {
  FileContents contents;
  std::FILE* file = platform::openFile(path, "rb");
  if (!file) return contents;
  contents.opened = true;

  ChunkReader reader(file);
  uint8_t countBytes[4];
  if (reader.read(countBytes, 4)) {
    const uint32_t stated = uint32_t{countBytes[0]} | (uint32_t{countBytes[1]} << 8) |
                            (uint32_t{countBytes[2]} << 16) | (uint32_t{countBytes[3]} << 24);
    // The stated count is only an upper bound: records are taken as they actually arrive, and
    // the first incomplete or oversized one ends the load.
    std::array<uint8_t, MaxKeyLength> key;
    for (uint32_t i = 0; i < stated; ++i) {
      uint16_t keyLength = 0;
      uint16_t valueLength = 0;
      if (!reader.readU16(keyLength) || keyLength > MaxKeyLength) break;
      if (!reader.read(key.data(), keyLength) || !reader.readU16(valueLength)) break;
      std::vector<uint8_t> bytes(size_t{4} + keyLength + valueLength);
      if (!reader.read(bytes.data() + 4 + keyLength, valueLength)) break;
      bytes[0] = static_cast<uint8_t>(keyLength & 0xFF);
      bytes[1] = static_cast<uint8_t>(keyLength >> 8);
      std::memcpy(bytes.data() + 2, key.data(), keyLength);
      bytes[2 + keyLength] = static_cast<uint8_t>(valueLength & 0xFF);
      bytes[3 + keyLength] = static_cast<uint8_t>(valueLength >> 8);
      contents.records.emplace_back(std::move(bytes));
      ++contents.count;
    }
  }
  std::fclose(file);
  return contents;
}

// Gives the file at path a second name and renames that over backup, so the file at path stays
// where it is throughout. False, with backup as it was, when any step fails.
bool makeBackup(FileWriter& writer, const std::string& path, const std::string& backup) {
  const std::string newBackup = backup + ".new";
  // A save killed earlier may have left the second name behind.
  if (!writer.remove(newBackup)) return false;
  if (!writer.link(path, newBackup) && !writer.copy(path, newBackup)) {
    writer.remove(newBackup);
    return false;
  }
  // Renaming one name of a file onto another of its names does nothing, as when a killed save
  // left backup linked to path already: the second name is then removed by hand.
  const bool renamed = writer.rename(newBackup, backup);
  writer.remove(newBackup);
  return renamed;
}

}  // namespace

std::string Database::load() {
  if (path.empty()) return {};
  const std::string backupPath = path + ".bak";
  FileContents file = readDatabaseFile(path);
  FileContents backup = readDatabaseFile(backupPath);
  const bool fromBackup = backup.opened && (!file.opened || backup.count > file.count);
  FileContents& chosen = fromBackup ? backup : file;
  if (!chosen.opened) return {};

  records = std::move(chosen.records);
  count = chosen.count;
  dirty = fromBackup;
  keepBackup = fromBackup;
  if (!fromBackup) return {};
  return "database recovered from " + backupPath + ", " + std::to_string(backup.count) +
         " records; " + path +
         (file.opened ? " held only " + std::to_string(file.count) + " complete records"
                      : std::string(" was missing"));
}

void Database::save() {
  FileWriter writer;
  save(writer);
}

void Database::save(FileWriter& writer) {
  if (!dirty) return;
  const std::string temporary = path + ".tmp";

  // 1. The new contents, complete and on disk, under a name nobody reads.
  if (!writer.open(temporary)) return;
  const uint8_t countBytes[4] = {
      static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>((count >> 8) & 0xFF),
      static_cast<uint8_t>((count >> 16) & 0xFF), static_cast<uint8_t>(count >> 24)};
  bool written = writer.write(countBytes, 4);
  for (size_t i = 0; written && i < records.size(); ++i)
    written = writer.write(records[i].bytes.data(), records[i].bytes.size());
  written = written && writer.sync();
  written = writer.close() && written;
  if (!written) {
    writer.remove(temporary);
    return;
  }

  // 2. The old file becomes the backup as well, without leaving path. A backup that load chose
  // over a damaged file at path is kept instead.
  if (!keepBackup) {
    const std::optional<bool> hadFile = writer.exists(path);
    if (!hadFile || (*hadFile && !makeBackup(writer, path, path + ".bak"))) {
      writer.remove(temporary);
      return;
    }
  }

  // 3. The new file replaces the old one at path in one step.
  if (!writer.rename(temporary, path)) {
    writer.remove(temporary);
    return;
  }
  writer.syncFolderOf(path);
  dirty = false;
  keepBackup = false;
}

bool Database::isConsistent() const {
  if (records.size() != count) return false;
  for (size_t i = 1; i < records.size(); ++i)
    if (recordLess(records[i], records[i - 1])) return false;
  return !path.empty();
}

void Database::saveIfConsistent() {
  if (isConsistent()) save();
}

}  // namespace tarvin
