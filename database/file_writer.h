// Where a database save puts its bytes. The ordinary writer goes to a real file through a large
// buffer; tests derive from it to make a save fail part way and look at the disk meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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
  // Makes the renames inside the folder holding path last through a crash (best effort).
  virtual void syncFolderOf(const std::string& path);

 private:
  std::FILE* file = nullptr;
};

}  // namespace tarvin
