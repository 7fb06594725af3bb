// The position database of a real engine process: chosen by YXSETDATABASE or on the command
// line, filled by a search, written to its file and queried.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "e2e/engine.h"
#include "support/log_file.h"

namespace tarvin {
namespace {

namespace fs = std::filesystem;


// One record of a database file, as its bytes say.
struct FileRecord {
  std::vector<uint8_t> lengthAndKey;  // ordered as the file must be
  int stones = 0;
  int result = 0;
  int score = 0;
  int depth = 0;
};

int readU16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// The records of a database file of a 15 x 15 board, failing the test on any malformed byte.
std::vector<FileRecord> parseDatabaseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
  std::vector<FileRecord> records;
  if (b.size() < 4) {
    ADD_FAILURE() << path << " holds " << b.size() << " bytes";
    return records;
  }
  const uint32_t count = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) |
                         (uint32_t{b[3]} << 24);
  size_t at = 4;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + 2 > b.size()) break;
    const auto keyLength = static_cast<size_t>(readU16(b, at));
    if (at + 2 + keyLength + 2 + 5 > b.size()) break;
    FileRecord r;
    r.lengthAndKey.assign(b.begin() + static_cast<long>(at),
                          b.begin() + static_cast<long>(at + 2 + keyLength));
    const size_t key = at + 2;
    EXPECT_EQ(keyLength % 2, 1u);
    EXPECT_EQ(b[key], 9);
    EXPECT_EQ(b[key + 1], 15);
    EXPECT_EQ(b[key + 2], 15);
    for (size_t k = 3; k < keyLength; ++k) EXPECT_LT(b[key + k], 15) << "stone coordinate";
    r.stones = static_cast<int>((keyLength - 3) / 2);
    const size_t value = key + keyLength;
    EXPECT_EQ(readU16(b, value), 5) << "value length";
    r.result = b[value + 2];
    r.score = static_cast<int16_t>(readU16(b, value + 3));
    r.depth = readU16(b, value + 5);
    records.push_back(r);
    at = value + 2 + 5;
  }
  EXPECT_EQ(records.size(), count);
  EXPECT_EQ(at, b.size()) << "bytes after the last record";
  return records;
}

// The answer line of YXQUERYDATABASEALL for a record reached by the move x,y.
std::string answerLine(const std::string& move, const FileRecord& r) {
  std::string xy = move;
  std::replace(xy.begin(), xy.end(), ',', ' ');
  return "MESSAGE DATABASE " + xy + " " + std::to_string(r.result) + " " +
         std::to_string(r.score) + " " + std::to_string(r.depth);
}

// An opening without symmetry, so no two moves from it lead to mirror images of each other.
const std::vector<std::string> Position = {"7,7,1", "8,8,2", "8,7,1", "5,9,2"};

void sendPosition(ChildProcess& engine, const std::string& command) {
  engine.writeLine(command);
  for (const std::string& line : Position) engine.writeLine(line);
  engine.writeLine("DONE");
}

// Asks about the moves from the position and returns the reply lines, up to the closing one.
std::vector<std::string> queryPosition(ChildProcess& engine) {
  engine.writeLine("YXQUERYDATABASEALL");
  for (const std::string& line : Position) engine.writeLine(line.substr(0, line.rfind(',')));
  engine.writeLine("DONE");
  std::vector<std::string> lines;
  while (std::optional<std::string> line = engine.readLine()) {
    lines.push_back(*line);
    if (*line == "MESSAGE DATABASE DONE") break;
  }
  return lines;
}

// Waits until the engine answers a line that is no information message: the move.
std::optional<std::string> readMove(ChildProcess& engine) {
  while (std::optional<std::string> line = engine.readLine())
    if (!line->starts_with("MESSAGE ")) return line;
  return std::nullopt;
}

TEST(DatabaseEngine, ASearchFillsTheFileThatLaterQueriesAndEnginesAnswerFrom) {
  ScratchFolder folder;
  const std::string path = folder.file("Learned.Games.db");
  std::string move;
  FileRecord learned;
  {
    ChildProcess engine(EnginePath, {}, folder.path());
    engine.writeLine("INFO USEDATABASE 1");
    engine.writeLine("YXQUERYDATABASEALL");
    engine.writeLine("DONE");
    EXPECT_EQ(engine.readLine(), "MESSAGE DATABASE REFRESH");
    EXPECT_EQ(engine.readLine(), "MESSAGE DATABASE DONE");

    engine.writeLine("YXSETDATABASE");
    engine.writeLine(path);
    engine.writeLine("START 15");
    ASSERT_EQ(engine.readLine(), "OK");
    engine.writeLine("INFO TIMEOUT_TURN 300");
    engine.writeLine("INFO TIME_LEFT 100000");
    sendPosition(engine, "BOARD");
    const std::optional<std::string> reply = readMove(engine);
    ASSERT_TRUE(reply);
    move = *reply;
    // Switched off the moment the move arrives: the search's results are saved all the same.
    engine.writeLine("INFO USEDATABASE 0");
    engine.writeLine("PING");
    ASSERT_EQ(engine.readLine(), "UNKNOWN PING");

    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(folder.file("LEARNED.GAMES.DB")));
    const std::vector<FileRecord> records = parseDatabaseFile(path);
    ASSERT_FALSE(records.empty());
    ASSERT_LE(records.size(), 2u);  // the move's position, and the root's when decided
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), [](auto& a, auto& b) {
      return a.lengthAndKey.size() != b.lengthAndKey.size()
                 ? a.lengthAndKey.size() < b.lengthAndKey.size()
                 : a.lengthAndKey < b.lengthAndKey;
    }));
    for (const FileRecord& r : records) {
      // The move's position holds the score of the side to move there, the root's (kept only
      // when decided) that of the side that moved into it; the letter is the latter's.
      const bool decided = r.score > 31599 || r.score < -31599;
      const bool moverWins = r.stones == 5 ? r.score < 0 : r.score > 0;
      EXPECT_TRUE(r.stones == 5 || decided);
      EXPECT_EQ(r.result, !decided ? 255 : moverWins ? 'w' : 'l') << r.score;
      EXPECT_GE(r.depth, 1);
      EXPECT_LE(r.depth, 100);
      EXPECT_LE(std::abs(r.score), 32000);
    }
    learned = records.back();
    ASSERT_EQ(learned.stones, 5);

    // Off, the query says nothing at all.
    engine.writeLine("YXQUERYDATABASEALL");
    engine.writeLine("DONE");
    engine.writeLine("PING");
    EXPECT_EQ(engine.readLine(), "UNKNOWN PING");

    engine.writeLine("INFO USEDATABASE 1");
    sendPosition(engine, "YXBOARD");
    EXPECT_EQ(queryPosition(engine),
              (std::vector<std::string>{"MESSAGE DATABASE REFRESH", answerLine(move, learned),
                                        "MESSAGE DATABASE DONE"}));
    engine.writeLine("END");
    EXPECT_EQ(engine.waitExit(), 0);
  }

  // A new process given the database on its command line answers the same, also while it
  // searches that very position.
  ChildProcess engine(EnginePath, {"DATABASE", path}, folder.path());
  engine.writeLine("INFO USEDATABASE 1");
  engine.writeLine("START 15");
  ASSERT_EQ(engine.readLine(), "OK");
  engine.writeLine("INFO TIMEOUT_TURN 5000");
  sendPosition(engine, "BOARD");
  EXPECT_EQ(queryPosition(engine),
            (std::vector<std::string>{"MESSAGE DATABASE REFRESH", answerLine(move, learned),
                                      "MESSAGE DATABASE DONE"}));
  engine.writeLine("YXSTOP");
  EXPECT_TRUE(readMove(engine));
  engine.writeLine("END");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(DatabaseEngine, AFileLostToAKilledSaveComesBackFromTheBackupAndTheLogSaysSo) {
  // What an engine killed between the two renames of a save used to leave: no file at the path,
  // the previous file as the backup and a temporary file that may be half written.
  ScratchFolder folder;
  const std::string path = folder.file("crashed.db");
  // One record: the centre stone, no known result, score 123, depth 9.
  const std::vector<uint8_t> backup{1, 0, 0, 0, 5, 0, 9, 15, 15, 7, 7, 5, 0, 255, 123, 0, 9, 0};
  auto write = [](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write(path + ".bak", backup);
  write(path + ".tmp", {3, 0, 0, 0, 5, 0, 9});

  ChildProcess engine(EnginePath, {}, folder.path());
  engine.writeLine("YXSETDATABASE");
  engine.writeLine(path);
  engine.writeLine("INFO USEDATABASE 1");
  engine.writeLine("START 15");
  ASSERT_EQ(engine.readLine(), "OK");
  engine.writeLine("YXQUERYDATABASEALL");
  engine.writeLine("DONE");
  EXPECT_EQ(engine.readLine(), "MESSAGE DATABASE REFRESH");
  EXPECT_EQ(engine.readLine(), "MESSAGE DATABASE 7 7 255 123 9");
  EXPECT_EQ(engine.readLine(), "MESSAGE DATABASE DONE");
  // Closing saves the recovered records back at the path.
  engine.writeLine("END");
  ASSERT_EQ(engine.waitExit(), 0);

  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), backup);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  std::vector<std::string> recoveries;
  for (const fs::directory_entry& file : fs::directory_iterator(folder.file("log")))
    for (const std::string& line : testing::readLines(file.path().string()))
      if (line.find("recovered") != std::string::npos) recoveries.push_back(line);
  ASSERT_EQ(recoveries.size(), 1u);
  EXPECT_EQ(testing::logText(recoveries[0]),
            "database recovered from " + path + ".bak, 1 records; " + path + " was missing");
}

}  // namespace
}  // namespace tarvin
