// Saves a database and dies by SIGKILL part way, as an engine does that a tournament manager
// kills, or whose window is closed, while it writes its database.
//
// Usage: tarvin-save-killer PATH FIRST COUNT KILL_AFTER [copies]
//   Loads the database at PATH, appends the numbered records FIRST .. FIRST+COUNT-1 (see
//   numberedRecord) and saves it. The process kills itself right after file-system call number
//   KILL_AFTER of the save (0: before the first). When the save makes fewer calls it finishes,
//   prints how many calls it made and exits with 0. "copies" refuses every hard link, as a file
//   system without them does. Exit status 2 means wrong arguments, 3 a save that failed.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "database/database.h"
#include "database/file_writer.h"
#include "database_fixture.h"

namespace {

using tarvin::FileWriter;

// The ordinary writer, counting its calls and killing the process after call number killAfter.
class KillingWriter : public FileWriter {
 public:
  KillingWriter(long killAfter, bool linksWork) : killAfter_(killAfter), linksWork_(linksWork) {
    if (killAfter_ == 0) std::raise(SIGKILL);
  }

  bool open(const std::string& path) override { return done(FileWriter::open(path)); }
  bool write(const uint8_t* data, size_t n) override { return done(FileWriter::write(data, n)); }
  bool sync() override { return done(FileWriter::sync()); }
  bool close() override { return done(FileWriter::close()); }
  std::optional<bool> exists(const std::string& path) override {
    const std::optional<bool> there = FileWriter::exists(path);
    done();
    return there;
  }
  bool link(const std::string& from, const std::string& to) override {
    return done(linksWork_ && FileWriter::link(from, to));
  }
  bool rename(const std::string& from, const std::string& to) override {
    return done(FileWriter::rename(from, to));
  }
  bool remove(const std::string& path) override { return done(FileWriter::remove(path)); }
  void syncFolderOf(const std::string& path) override {
    FileWriter::syncFolderOf(path);
    done();
  }

  long calls() const { return calls_; }

 private:
  // Counts the call that has just returned and dies if it is the one.
  bool done(bool result = true) {
    if (++calls_ == killAfter_) std::raise(SIGKILL);
    return result;
  }

  long killAfter_;
  bool linksWork_;
  long calls_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "copies")) {
    std::fprintf(stderr, "usage: %s PATH FIRST COUNT KILL_AFTER [copies]\n", argv[0]);
    return 2;
  }
  tarvin::Database db(argv[1]);
  db.load();
  const unsigned first = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  const unsigned count = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
  for (unsigned i = first; i < first + count; ++i) {
    db.records.push_back(tarvin::testing::numberedRecord(i));
    ++db.count;
    db.dirty = true;
  }
  if (!db.isConsistent()) return 2;

  KillingWriter writer(std::strtol(argv[4], nullptr, 10), argc == 5);
  db.save(writer);
  if (db.dirty) return 3;
  std::printf("%ld\n", writer.calls());
  return 0;
}
