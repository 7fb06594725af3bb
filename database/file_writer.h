// Every file-system call a database save makes: writing the new file, and the links, renames,
// removals and flushes that put it in place. The ordinary writer goes to the real disk; tests
// derive from it to make any one call fail, or stop the process there, and look at the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace tarvin {

class FileWriter {
 public:
  FileWriter() = default;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  virtual ~FileWriter();

  // Creates (or truncates) the file at path for writing.
  virtual bool open(const std::string& path);
  // Appends n bytes.
  virtual bool write(const uint8_t* data, size_t n);
  // Pushes everything written so far onto the disk itself, so that a crash cannot lose it.
  virtual bool sync();
  // Closes the file; false when its last bytes could not be written.
  virtual bool close();

  // Whether anything exists at path (a link is not followed); empty when that cannot be told.
  virtual std::optional<bool> exists(const std::string& path);
  // Gives the file at from a second name, to, which must not exist yet (a hard link); false when
  // the file system cannot, for one that has no hard links for example.
  virtual bool link(const std::string& from, const std::string& to);
  // Renames from to to in one step, replacing whatever file was at to.
  virtual bool rename(const std::string& from, const std::string& to);
  // Removes the file at path; true when nothing is left there (also when there was nothing).
  virtual bool remove(const std::string& path);
  // Makes the renames inside the folder holding path last through a crash (best effort).
  virtual void syncFolderOf(const std::string& path);

  // Copies the file at from into a new file to, on disk when this returns true. The new file
  // is written through open, write, sync and close above; a failed copy may leave part of it.
  bool copy(const std::string& from, const std::string& to);

 private:
  std::FILE* file = nullptr;
};

}  // namespace tarvin
