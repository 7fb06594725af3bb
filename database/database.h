// The position database: records sorted by recordLess, read from and written to one file.
//
// File: the number of records as 4 bytes (unsigned, little-endian), then every record's bytes
// back to back in memory order. No magic and no checksum, so files written by other programs in
// the same layout load as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/database_record.h"
#include "database/file_writer.h"

namespace tarvin {

struct Database {
  std::string path;      // file name; may be empty
  uint32_t count = 0;    // records counted by load and merge; written to the file
  bool dirty = false;    // the records changed since they were last written to path
  std::vector<DatabaseRecord> records;  // sorted by recordLess
  // load took the records from path + ".bak" because the file at path was less complete: the
  // next save leaves that backup as it is rather than replace it by the damaged file.
  bool keepBackup = false;

  // An empty, clean database bound to path.
  explicit Database(std::string filePath) : path(std::move(filePath)) {}

  // Replaces the records by those of the file at path, or by those of path + ".bak" when the
  // file at path is missing or holds fewer complete records (a save cut short by a crash may
  // leave that). When neither file opens nothing changes; a damaged file keeps every complete
  // record before the damage. A leftover path + ".tmp" is never read: it may be half written.
  // Returns one line saying what was recovered from the backup, empty when nothing was; records
  // taken from the backup are dirty, so the next save puts them back at path.
  std::string load();

  // Writes the records to path when dirty, keeping the previous file as path + ".bak". The file
  // at path is complete at every instant, the old one until one rename puts the new one there:
  //   1. the records go to path + ".tmp", which is flushed to disk and closed;
  //   2. the file at path gets a second name, path + ".bak.new" (a hard link, or a copy flushed
  //      to disk where links cannot be made), which is renamed over path + ".bak";
  //   3. path + ".tmp" is renamed over path, and the folder is flushed so the renames last.
  // A failure removes path + ".tmp" and leaves the file at path and dirty as they were; the
  // backup changes only once step 2 has succeeded.
  void save();
  // The same through a given writer, which makes every file-system call of the save.
  void save(FileWriter& writer);

  // True when the records are in order, count matches them and path is set.
  bool isConsistent() const;
  // save() only when isConsistent(), so a damaged database never overwrites its file.
  void saveIfConsistent();
};

}  // namespace tarvin
