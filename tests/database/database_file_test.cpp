// Tests of the database file: loading damaged or missing files and saving safely.
#include "database/database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "database/database_query.h"
#include "database_fixture.h"

namespace tarvin {
namespace {

using testing::Bytes;
using testing::engineValue;
using testing::fileOf;
using testing::movesOf;
using testing::numberedRecord;
using testing::positionRecord;
using testing::rawRecord;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

// Three records in order, as the engine writes them.
std::vector<DatabaseRecord> threeRecords() {
  std::vector<DatabaseRecord> records{
      positionRecord(movesOf({{7, 7}}), 255, 12, 10),
      positionRecord(movesOf({{7, 7}, {8, 8}}), 'l', -31990, 14),
      positionRecord(movesOf({{7, 7}, {8, 8}, {6, 8}}), 'w', 31995, 9),
  };
  std::sort(records.begin(), records.end(), recordLess);
  return records;
}

Database loaded(const std::string& path) {
  Database db(path);
  db.load();
  return db;
}

TEST(DatabaseFile, FourZeroBytesLoadAsACleanEmptyDatabase) {
  ScratchFolder folder;
  const std::string path = folder.file("empty.db");
  writeFile(path, {0, 0, 0, 0});
  const Database db = loaded(path);
  EXPECT_TRUE(db.records.empty());
  EXPECT_EQ(db.count, 0u);
  EXPECT_FALSE(db.dirty);
}

TEST(DatabaseFile, ForeignRecordsLoadAndSaveByteForByte) {
  // Records another program may write: no value, short and long values, a foreign kind byte,
  // and the longest key the engine accepts.
  std::vector<DatabaseRecord> records{
      rawRecord({1, 2}, Bytes{}),
      rawRecord({9, 15, 15}, Bytes{'w', 7, 0}),
      rawRecord({9, 15, 15, 7, 7}, engineValue(255, -3, 4)),
      rawRecord({4, 15, 15, 7, 7}, Bytes{'l', 1, 2, 3, 4, 5, 6, 7, 8}),
      rawRecord(Bytes(MaxKeyLength, 0xEE), engineValue('w', 31000, 1)),
  };
  std::sort(records.begin(), records.end(), recordLess);
  const Bytes original = fileOf(5, records);

  ScratchFolder folder;
  const std::string path = folder.file("foreign.db");
  writeFile(path, original);
  Database db = loaded(path);
  EXPECT_EQ(db.records, records);
  EXPECT_EQ(db.count, 5u);

  db.dirty = true;
  db.saveIfConsistent();
  EXPECT_FALSE(db.dirty);
  EXPECT_EQ(readFile(path), original);
  EXPECT_EQ(readFile(path + ".bak"), original);
}

TEST(DatabaseFile, DamagedFilesKeepEveryCompleteRecordBeforeTheDamage) {
  const std::vector<DatabaseRecord> good = threeRecords();
  const Bytes whole = fileOf(3, good);
  const size_t firstTwo = fileOf(2, {good[0], good[1]}).size();
  auto withTail = [&](uint32_t count, const Bytes& tail) {
    Bytes file = fileOf(count, {good[0], good[1]});
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
  };
  // A complete record with an 804-byte key, followed by a good record that must not be read.
  Bytes oversized = rawRecord(Bytes(MaxKeyLength + 1, 9), engineValue(255, 0, 1)).bytes;
  oversized.insert(oversized.end(), good[2].bytes.begin(), good[2].bytes.end());
  struct Case {
    const char* name;
    Bytes file;
    size_t kept;
  };
  const Case cases[] = {
      {"no bytes at all", {}, 0},
      {"count cut short", {3, 0, 0}, 0},
      {"count far beyond the records", withTail(0xFFFFFFFFu, {}), 2},
      {"ends inside a key length", withTail(3, {7}), 2},
      {"ends inside a key", Bytes(whole.begin(), whole.begin() + static_cast<long>(firstTwo + 4)), 2},
      {"ends inside a value length", Bytes(whole.begin(), whole.end() - 6), 2},
      {"ends inside a value", Bytes(whole.begin(), whole.end() - 1), 2},
      {"key longer than any position", withTail(4, oversized), 2},
      {"key length at its maximum", withTail(3, {0xFF, 0xFF, 1, 2, 3}), 2},
      {"value length at its maximum", withTail(3, {1, 0, 9, 0xFF, 0xFF, 1}), 2},
  };
  ScratchFolder folder;
  const std::string path = folder.file("damaged.db");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, c.file);
    const Database db = loaded(path);
    ASSERT_EQ(db.records.size(), c.kept);
    EXPECT_TRUE(std::equal(db.records.begin(), db.records.end(), good.begin()));
    EXPECT_EQ(db.count, c.kept);
    EXPECT_FALSE(db.dirty);
  }
}

TEST(DatabaseFile, MissingFileLeavesTheRecordsAsTheyWere) {
  ScratchFolder folder;
  Database db(folder.file("missing.db"));
  db.records = threeRecords();
  db.count = 3;
  db.load();
  EXPECT_EQ(db.records, threeRecords());
  EXPECT_EQ(db.count, 3u);
}

TEST(DatabaseFile, LoadTakesTheMostCompleteOfPathAndBackupAndNeverTheTemporaryFile) {
  std::vector<DatabaseRecord> five;
  for (unsigned i = 0; i < 5; ++i) five.push_back(numberedRecord(i));
  const std::vector<DatabaseRecord> three(five.begin(), five.begin() + 3);
  const Bytes fiveFile = fileOf(5, five);
  const Bytes threeFile = fileOf(3, three);
  // Each record takes 11 bytes: this ends one byte into the fourth.
  const Bytes fiveCut = Bytes(fiveFile.begin(), fiveFile.begin() + 4 + 3 * 11 + 1);
  const std::vector<DatabaseRecord> otherThree{numberedRecord(10), numberedRecord(11),
                                               numberedRecord(12)};
  const std::vector<DatabaseRecord> before{numberedRecord(99)};
  using File = std::optional<Bytes>;
  struct Case {
    const char* name;
    File atPath, atBackup, atTemporary;
    std::vector<DatabaseRecord> loaded;
    bool recovered;
  };
  const Case cases[] = {
      // What the save that renamed the old file away before putting the new one in leaves.
      {"path missing, backup present", {}, threeFile, fiveFile, three, true},
      {"path truncated, backup complete", fiveCut, fiveFile, {}, five, true},
      {"path holds nothing at all, backup complete", Bytes{}, threeFile, {}, three, true},
      {"path more complete than the backup", fiveFile, threeFile, {}, five, false},
      {"path as complete as the backup", fiveCut, fileOf(3, otherThree), {}, three, false},
      {"only a temporary file", {}, {}, fiveFile, before, false},
      {"path truncated, no backup, complete temporary file", fiveCut, {}, fiveFile, three, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string path = folder.file("kept.db");
    const std::pair<std::string, File> files[] = {
        {path, c.atPath}, {path + ".bak", c.atBackup}, {path + ".tmp", c.atTemporary}};
    for (const auto& [name, bytes] : files)
      if (bytes) writeFile(name, *bytes);

    Database db(path);
    db.records = before;
    db.count = 1;
    const std::string note = db.load();
    EXPECT_EQ(db.records, c.loaded);
    EXPECT_EQ(db.count, c.loaded.size());
    EXPECT_EQ(db.dirty, c.recovered);  // so the next save writes the recovered records to path
    EXPECT_EQ(!note.empty(), c.recovered) << note;
    if (c.recovered) {
      EXPECT_NE(note.find(path + ".bak"), std::string::npos) << note;
    }
    // Loading reads; it never writes, renames or removes a file.
    for (const auto& [name, bytes] : files) {
      EXPECT_EQ(std::filesystem::exists(name), bytes.has_value()) << name;
      if (bytes) {
        EXPECT_EQ(readFile(name), *bytes) << name;
      }
    }
  }
}

TEST(DatabaseFile, RecoveredRecordsAreSavedAtPathAndTheCompleteBackupStays) {
  std::vector<DatabaseRecord> five;
  for (unsigned i = 0; i < 5; ++i) five.push_back(numberedRecord(i));
  const Bytes fiveFile = fileOf(5, five);
  for (const bool pathMissing : {true, false}) {
    SCOPED_TRACE(pathMissing ? "path missing" : "path truncated");
    ScratchFolder folder;
    const std::string path = folder.file("healed.db");
    if (!pathMissing) writeFile(path, Bytes(fiveFile.begin(), fiveFile.end() - 1));
    writeFile(path + ".bak", fiveFile);

    Database db(path);
    EXPECT_FALSE(db.load().empty());
    db.saveIfConsistent();
    EXPECT_FALSE(db.dirty);
    EXPECT_EQ(readFile(path), fiveFile);
    EXPECT_EQ(readFile(path + ".bak"), fiveFile);

    // Healed: the next load reads path and has nothing to tell; the save after it moves the
    // file at path to the backup as usual.
    Database again(path);
    EXPECT_EQ(again.load(), "");
    EXPECT_EQ(again.records, five);
    again.records.push_back(numberedRecord(7));
    again.count = 6;
    again.dirty = true;
    again.saveIfConsistent();
    EXPECT_EQ(readFile(path + ".bak"), fiveFile);
    EXPECT_EQ(loaded(path).count, 6u);
  }
}

TEST(DatabaseFile, TruncatedFileIsWrittenWithTheRightCountOnTheNextSave) {
  ScratchFolder folder;
  const std::string path = folder.file("cut.db");
  const std::vector<DatabaseRecord> good = threeRecords();
  const Bytes whole = fileOf(5, good);
  writeFile(path, Bytes(whole.begin(), whole.end() - 3));

  Database db = loaded(path);
  ASSERT_EQ(db.count, 2u);
  const DatabaseRecord added = positionRecord(movesOf({{3, 3}}), 255, 5, 6);
  mergeRecord(db, added);
  db.saveIfConsistent();
  EXPECT_FALSE(db.dirty);

  Database again = loaded(path);
  EXPECT_EQ(again.count, 3u);
  EXPECT_EQ(again.records, db.records);
  EXPECT_EQ(readFile(path)[0], 3);
}

TEST(DatabaseFile, SaveKeepsTheOldFileAsBakReplacingAnOlderBak) {
  ScratchFolder folder;
  const std::string path = folder.file("game.db");
  const Bytes oldFile = fileOf(3, threeRecords());
  writeFile(path, oldFile);
  writeFile(path + ".bak", {1, 2, 3});
  // What a save killed half way may leave beside them.
  writeFile(path + ".tmp", {7, 0, 0, 0, 1});
  writeFile(path + ".bak.new", {9});

  Database db = loaded(path);
  mergeRecord(db, positionRecord(movesOf({{3, 3}}), 255, 5, 6));
  db.saveIfConsistent();

  EXPECT_FALSE(db.dirty);
  EXPECT_EQ(readFile(path + ".bak"), oldFile);
  EXPECT_EQ(readFile(path), fileOf(4, db.records));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_FALSE(std::filesystem::exists(path + ".bak.new"));
}

TEST(DatabaseFile, SaveOverABackupThatIsAlreadyASecondNameOfTheFileLeavesNoStrayName) {
  // A save killed right after its backup was renamed into place leaves path and backup as two
  // names of one file; renaming a third name onto the backup then does nothing by itself.
  ScratchFolder folder;
  const std::string path = folder.file("linked.db");
  const Bytes oldFile = fileOf(3, threeRecords());
  writeFile(path, oldFile);
  std::filesystem::create_hard_link(path, path + ".bak");

  Database db = loaded(path);
  mergeRecord(db, positionRecord(movesOf({{3, 3}}), 255, 5, 6));
  db.saveIfConsistent();
  EXPECT_FALSE(db.dirty);
  EXPECT_EQ(readFile(path), fileOf(4, db.records));
  EXPECT_EQ(readFile(path + ".bak"), oldFile);
  EXPECT_FALSE(std::filesystem::exists(path + ".bak.new"));
}

TEST(DatabaseFile, SaveWithoutAnOldFileMakesNoBak) {
  ScratchFolder folder;
  const std::string path = folder.file("new.db");
  Database db(path);
  mergeRecord(db, positionRecord(movesOf({{3, 3}}), 255, 5, 6));
  db.saveIfConsistent();
  EXPECT_EQ(readFile(path), fileOf(1, db.records));
  EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
}

TEST(DatabaseFile, CleanDatabaseWritesNothing) {
  ScratchFolder folder;
  const std::string path = folder.file("clean.db");
  const Bytes file = fileOf(3, threeRecords());
  writeFile(path, file);
  Database db = loaded(path);
  db.saveIfConsistent();
  db.save();
  EXPECT_EQ(readFile(path), file);
  EXPECT_FALSE(std::filesystem::exists(path + ".bak"));

  Database fresh(folder.file("never.db"));
  fresh.saveIfConsistent();
  EXPECT_FALSE(std::filesystem::exists(fresh.path));
}

TEST(DatabaseFile, InconsistentDatabaseNeverOverwritesItsFile) {
  ScratchFolder folder;
  const std::string path = folder.file("mixed.db");
  std::vector<DatabaseRecord> reversed = threeRecords();
  std::reverse(reversed.begin(), reversed.end());
  const Bytes file = fileOf(3, reversed);
  writeFile(path, file);

  Database outOfOrder = loaded(path);
  EXPECT_EQ(outOfOrder.records, reversed);  // loaded as it stands
  outOfOrder.dirty = true;
  EXPECT_FALSE(outOfOrder.isConsistent());
  outOfOrder.saveIfConsistent();
  EXPECT_TRUE(outOfOrder.dirty);

  Database wrongCount(path);
  wrongCount.records = threeRecords();
  wrongCount.count = 2;
  wrongCount.dirty = true;
  wrongCount.saveIfConsistent();

  Database noPath("");
  mergeRecord(noPath, positionRecord(movesOf({{3, 3}}), 255, 5, 6));
  EXPECT_FALSE(noPath.isConsistent());

  EXPECT_EQ(readFile(path), file);
  EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
}

// A writer whose call number failAt fails (every call counts: writes, flushes, links, renames,
// removals), on a file system that may have no hard links, and that lets the test look at the
// disk before every call, which is what a crash at that moment would leave behind.
class FailingWriter : public FileWriter {
 public:
  FailingWriter(int failAt, bool linksWork, std::function<void()> look)
      : failAt_(failAt), linksWork_(linksWork), look_(std::move(look)) {}

  bool open(const std::string& path) override { return step("open") && FileWriter::open(path); }
  bool write(const uint8_t* data, size_t n) override {
    return step("write") && FileWriter::write(data, n);
  }
  bool sync() override { return step("sync") && FileWriter::sync(); }
  bool close() override {
    const bool ok = step("close");
    return FileWriter::close() && ok;  // the file is closed all the same
  }
  std::optional<bool> exists(const std::string& path) override {
    if (!step("exists")) return std::nullopt;
    return FileWriter::exists(path);
  }
  bool link(const std::string& from, const std::string& to) override {
    return step("link") && linksWork_ && FileWriter::link(from, to);
  }
  bool rename(const std::string& from, const std::string& to) override {
    if (!step("rename") || !FileWriter::rename(from, to)) return false;
    renamedTo_.push_back(to);
    return true;
  }
  bool remove(const std::string& path) override {
    return step("remove") && FileWriter::remove(path);
  }
  void syncFolderOf(const std::string& path) override {
    if (step("folder sync")) FileWriter::syncFolderOf(path);
  }

  // The call that failed; empty when the save ran through without reaching call failAt.
  const std::string& failed() const { return failed_; }
  bool renamedTo(const std::string& path) const {
    return std::find(renamedTo_.begin(), renamedTo_.end(), path) != renamedTo_.end();
  }

 private:
  bool step(const char* name) {
    look_();
    if (++calls_ != failAt_) return true;
    failed_ = name;
    return false;
  }

  int failAt_;
  bool linksWork_;
  std::function<void()> look_;
  int calls_ = 0;
  std::string failed_;
  std::vector<std::string> renamedTo_;
};

TEST(DatabaseFile, SaveFailingAtAnyCallKeepsACompleteDatabaseAtItsPath) {
  ScratchFolder folder;
  const std::string path = folder.file("precious.db");
  const std::string backup = path + ".bak";
  const Bytes oldFile = fileOf(3, threeRecords());
  const Bytes olderBak = fileOf(0, {});

  Database db(path);
  writeFile(path, oldFile);
  db.load();
  for (int i = 0; i < 5; ++i)
    mergeRecord(db, positionRecord(movesOf({{i, 0}, {i, 2}, {i, 4}}), 255, 5, 6));
  const Bytes newFile = fileOf(db.count, db.records);

  // Whatever call a crash interrupts, path holds a complete database and the backup a complete
  // older one.
  auto lookAtDisk = [&] {
    const Bytes atPath = readFile(path);
    EXPECT_TRUE(atPath == oldFile || atPath == newFile) << atPath.size() << " bytes at path";
    const Bytes atBackup = readFile(backup);
    EXPECT_TRUE(atBackup == olderBak || atBackup == oldFile) << atBackup.size() << " bytes";
  };

  for (const bool linksWork : {true, false}) {
    bool ranThrough = false;
    for (int failAt = 1; !ranThrough && failAt < 200; ++failAt) {
      SCOPED_TRACE(::testing::Message() << (linksWork ? "links" : "copies") << ", call " << failAt);
      // Fresh files: a backup made by a link shares its bytes with the file at path.
      std::filesystem::remove(path);
      std::filesystem::remove(backup);
      writeFile(path, oldFile);
      writeFile(backup, olderBak);
      db.dirty = true;
      FailingWriter writer(failAt, linksWork, lookAtDisk);
      db.save(writer);
      lookAtDisk();
      ranThrough = writer.failed().empty();
      SCOPED_TRACE(writer.failed());
      EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
      EXPECT_FALSE(std::filesystem::exists(backup + ".new"));
      // The failures a save survives: a link (a copy is made instead), and the tidying and
      // flushing after the backup is in place.
      const bool survivable = ranThrough || writer.failed() == "link" ||
                              writer.failed() == "folder sync" ||
                              (writer.failed() == "remove" && writer.renamedTo(backup));
      EXPECT_EQ(db.dirty, !survivable);
      if (!db.dirty) {
        EXPECT_EQ(readFile(path), newFile);
        EXPECT_EQ(readFile(backup), oldFile);
      } else {
        EXPECT_EQ(readFile(path), oldFile);
        // The backup changes only once the new one has been renamed into place.
        EXPECT_EQ(readFile(backup), writer.renamedTo(backup) ? oldFile : olderBak);
      }
    }
    EXPECT_TRUE(ranThrough);
  }
}

TEST(DatabaseFile, SaveThatCannotKeepTheOldFileLeavesItInPlace) {
  ScratchFolder folder;
  const std::string path = folder.file("stuck.db");
  const Bytes oldFile = fileOf(3, threeRecords());
  writeFile(path, oldFile);
  // A folder in the way of the backup: the old file cannot be renamed onto it.
  std::filesystem::create_directories(path + ".bak/keep");

  Database db = loaded(path);
  mergeRecord(db, positionRecord(movesOf({{3, 3}}), 255, 5, 6));
  db.saveIfConsistent();
  EXPECT_TRUE(db.dirty);
  EXPECT_EQ(readFile(path), oldFile);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  Database nowhere(folder.file("no/such/folder/x.db"));
  mergeRecord(nowhere, positionRecord(movesOf({{3, 3}}), 255, 5, 6));
  nowhere.saveIfConsistent();
  EXPECT_TRUE(nowhere.dirty);
}

}  // namespace
}  // namespace tarvin
