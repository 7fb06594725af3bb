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
using testing::positionRecord;
using testing::rawRecord;
using testing::readFile;
using testing::TempFolder;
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
  TempFolder folder;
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

  TempFolder folder;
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
      {"ends inside a key", Bytes(whole.begin(), whole.begin() + firstTwo + 4), 2},
      {"ends inside a value length", Bytes(whole.begin(), whole.end() - 6), 2},
      {"ends inside a value", Bytes(whole.begin(), whole.end() - 1), 2},
      {"key longer than any position", withTail(4, oversized), 2},
      {"key length at its maximum", withTail(3, {0xFF, 0xFF, 1, 2, 3}), 2},
      {"value length at its maximum", withTail(3, {1, 0, 9, 0xFF, 0xFF, 1}), 2},
  };
  TempFolder folder;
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
  TempFolder folder;
  Database db(folder.file("missing.db"));
  db.records = threeRecords();
  db.count = 3;
  db.load();
  EXPECT_EQ(db.records, threeRecords());
  EXPECT_EQ(db.count, 3u);
}

TEST(DatabaseFile, TruncatedFileIsWrittenWithTheRightCountOnTheNextSave) {
  TempFolder folder;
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

TEST(DatabaseFile, SaveMovesTheOldFileToBakReplacingAnOlderBak) {
  TempFolder folder;
  const std::string path = folder.file("game.db");
  const Bytes oldFile = fileOf(3, threeRecords());
  writeFile(path, oldFile);
  writeFile(path + ".bak", {1, 2, 3});

  Database db = loaded(path);
  mergeRecord(db, positionRecord(movesOf({{3, 3}}), 255, 5, 6));
  db.saveIfConsistent();

  EXPECT_FALSE(db.dirty);
  EXPECT_EQ(readFile(path + ".bak"), oldFile);
  EXPECT_EQ(readFile(path), fileOf(4, db.records));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(DatabaseFile, SaveWithoutAnOldFileMakesNoBak) {
  TempFolder folder;
  const std::string path = folder.file("new.db");
  Database db(path);
  mergeRecord(db, positionRecord(movesOf({{3, 3}}), 255, 5, 6));
  db.saveIfConsistent();
  EXPECT_EQ(readFile(path), fileOf(1, db.records));
  EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
}

TEST(DatabaseFile, CleanDatabaseWritesNothing) {
  TempFolder folder;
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
  TempFolder folder;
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

// A writer that fails at a chosen step (write call n, or the flush to disk) and lets the test look
// at the disk before every step, which is what a crash at that moment would leave behind.
class FailingWriter : public FileWriter {
 public:
  FailingWriter(int failAtWrite, bool failSync, std::function<void()> look)
      : failAtWrite_(failAtWrite), failSync_(failSync), look_(std::move(look)) {}
  bool write(const uint8_t* data, size_t n) override {
    look_();
    if (++writes_ == failAtWrite_) return false;
    return FileWriter::write(data, n);
  }
  bool sync() override {
    look_();
    return !failSync_ && FileWriter::sync();
  }
  int writes() const { return writes_; }

 private:
  int failAtWrite_;
  bool failSync_;
  std::function<void()> look_;
  int writes_ = 0;
};

TEST(DatabaseFile, SaveKilledMidwayLeavesACompleteDatabase) {
  TempFolder folder;
  const std::string path = folder.file("precious.db");
  const Bytes oldFile = fileOf(3, threeRecords());
  const Bytes olderBak = fileOf(0, {});
  auto lookAtDisk = [&] {
    EXPECT_EQ(readFile(path), oldFile);
    EXPECT_EQ(readFile(path + ".bak"), olderBak);
  };

  Database db(path);
  writeFile(path, oldFile);
  writeFile(path + ".bak", olderBak);
  db.load();
  for (int i = 0; i < 5; ++i)
    mergeRecord(db, positionRecord(movesOf({{i, 0}, {i, 2}, {i, 4}}), 255, 5, 6));

  const int writesPerSave = 1 + static_cast<int>(db.records.size());
  for (int failAt = 1; failAt <= writesPerSave + 1; ++failAt) {
    SCOPED_TRACE(failAt);
    const bool failSync = failAt > writesPerSave;
    FailingWriter writer(failSync ? 0 : failAt, failSync, lookAtDisk);
    db.save(writer);
    EXPECT_TRUE(db.dirty);
    lookAtDisk();
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }

  // Once the disk behaves, the same database saves in full.
  db.saveIfConsistent();
  EXPECT_FALSE(db.dirty);
  EXPECT_EQ(readFile(path + ".bak"), oldFile);
  EXPECT_EQ(loaded(path).records, db.records);
}

TEST(DatabaseFile, SaveThatCannotKeepTheOldFileLeavesItInPlace) {
  TempFolder folder;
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
