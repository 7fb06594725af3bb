// Tests of the platform's file calls.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/scratch_folder.h"

namespace tarvin::platform {
namespace {

using testing::ScratchFolder;

// Writes the bytes through openFile and syncFile, as a database save does.
bool writeThrough(const std::string& path, const std::string& bytes) {
  std::FILE* file = openFile(path, "wb");
  if (!file) return false;
  // A short write skips the sync, and either failure leaves ok false without returning, so the
  // file is still closed below.
  const bool ok =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && syncFile(file);
  // fclose stands first in the condition so that it runs even when ok is false. Its own result
  // counts too, since buffered bytes may only fail to reach the file here.
  return std::fclose(file) == 0 && ok;
}

TEST(PlatformFiles, ReplaceFileMovesTheFileOverWhateverIsAtTheTarget) {
  struct Case {
    const char* what;
    bool sourceThere;
    bool targetThere;
    // Both the expected return value and the choice of which contents the target must hold
    // afterwards.
    bool moved;
  };
  const Case cases[] = {
      {"over an older file", true, true, true},  // the database's rename over its backup
      {"to a free name", true, false, true},
      {"from nothing", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made inside the loop so that each case starts with only the files it writes itself; a
    // leftover "old" would spoil the free-name case.
    ScratchFolder folder;
    if (c.sourceThere) folder.write("new", "new contents");
    if (c.targetThere) folder.write("old", "old contents");
    EXPECT_EQ(replaceFile(folder.file("new"), folder.file("old")), c.moved);
    // When there is nothing to move, the target must keep its old contents: a failed replace may
    // not cost the caller the existing file.
    EXPECT_EQ(folder.read("old"), c.moved ? "new contents" : "old contents");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "new"));
  }
}

TEST(PlatformFiles, LinkFileGivesASecondNameButNeverOverwrites) {
  ScratchFolder folder;
  folder.write("db", "records");
  ASSERT_TRUE(linkFile(folder.file("db"), folder.file("db.bak.new")));
  EXPECT_EQ(folder.read("db.bak.new"), "records");
  // Replacing the first name leaves the second one with the old contents.
  folder.write("db.tmp", "more records");
  ASSERT_TRUE(replaceFile(folder.file("db.tmp"), folder.file("db")));
  EXPECT_EQ(folder.read("db.bak.new"), "records");

  folder.write("taken", "keep me");
  // The source exists here, so only the taken target can cause the refusal; the next failure has a
  // free target and no source.
  EXPECT_FALSE(linkFile(folder.file("db"), folder.file("taken")));
  EXPECT_EQ(folder.read("taken"), "keep me");
  EXPECT_FALSE(linkFile(folder.file("missing"), folder.file("other")));
}

TEST(PlatformFiles, RemoveFileSucceedsWhenNothingIsLeft) {
  ScratchFolder folder;
  folder.write("file", "x");
  std::filesystem::create_directory(folder.path() / "folder");
  EXPECT_TRUE(removeFile(folder.file("file")));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "file"));
  EXPECT_TRUE(removeFile(folder.file("file")));
  // Even the parent folder is missing, which still counts as nothing left to remove.
  EXPECT_TRUE(removeFile(folder.file("no folder/file")));
  // A folder is no file: it stays, and the call says so.
  EXPECT_FALSE(removeFile(folder.file("folder")));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "folder"));
}

TEST(PlatformFiles, PathExistsTellsFilesFoldersAndNothing) {
  ScratchFolder folder;
  folder.write("file", "x");
  EXPECT_EQ(pathExists(folder.file("file")), true);
  EXPECT_EQ(pathExists(folder.file("")), true);
  EXPECT_EQ(pathExists(folder.file("missing")), false);
  EXPECT_EQ(pathExists(folder.file("missing/below")), false);
}

TEST(PlatformFiles, MakeFolderLeavesAFolderThereOrFails) {
  ScratchFolder folder;
  EXPECT_TRUE(makeFolder(folder.file("log/")));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "log"));
  EXPECT_TRUE(makeFolder(folder.file("log/")));
  folder.write("plain", "x");
  EXPECT_FALSE(makeFolder(folder.file("plain")));
  // Only the last folder of a path is made; a missing parent is a failure.
  EXPECT_FALSE(makeFolder(folder.file("missing/log")));
}

TEST(PlatformFiles, AppendToFileAddsAtTheEndAndCreatesTheFile) {
  ScratchFolder folder;
  const std::string path = folder.file("day.txt");
  EXPECT_TRUE(appendToFile(path, "first\n"));
  // The explicit length keeps the zero byte and what follows it; built from the bare literal, the
  // string would end after "se". The total below is 6 + 8 = 14 bytes.
  EXPECT_TRUE(appendToFile(path, std::string("se\0cond\n", 8)));
  EXPECT_EQ(folder.read("day.txt"), std::string("first\nse\0cond\n", 14));
  EXPECT_FALSE(appendToFile(folder.file("missing/day.txt"), "lost\n"));
}

TEST(PlatformFiles, NamesOutsideAsciiKeepTheirLettersThroughEveryCall) {
  // "Databáze Ω.db": UTF-8 as a GUI sends it; the file on disk must carry the same letters.
  ScratchFolder folder;
  const std::string name = "Datab\xC3\xA1ze \xCE\xA9.db";
  const std::string path = folder.file(name);
  ASSERT_TRUE(writeThrough(path + ".tmp", "records"));
  ASSERT_TRUE(replaceFile(path + ".tmp", path));
  EXPECT_EQ(pathExists(path), true);
  ASSERT_TRUE(linkFile(path, path + ".bak"));

  std::FILE* file = openFile(path, "rb");
  ASSERT_NE(file, nullptr);
  char bytes[16] = {};
  // Sixteen bytes are asked for, so getting 7 also shows that nothing follows "records". The
  // untouched zeros end the string built below.
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 7u);
  std::fclose(file);
  EXPECT_EQ(std::string(bytes), "records");

  // A path built from char8_t text is read as UTF-8 on every platform, so this checks the name on
  // disk independently of the calls under test.
  const std::u8string expected(name.begin(), name.end());
  EXPECT_TRUE(std::filesystem::exists(folder.path() / std::filesystem::path(expected)));
  EXPECT_TRUE(removeFile(path));
  EXPECT_EQ(pathExists(path), false);
  // The second name still reaches the contents after the first is removed.
  EXPECT_EQ(folder.read(name + ".bak"), "records");
}

}  // namespace
}  // namespace tarvin::platform
