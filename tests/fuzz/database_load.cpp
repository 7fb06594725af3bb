// Loads arbitrary bytes as a database file, then queries, merges and saves it. Loading must
// never crash or allocate without bound, must keep its records well formed, and a database that
// saves must load back exactly as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/database_query.h"
#include "database/position_key.h"

namespace {

using namespace tarvin;

// A folder of this process's own, removed at exit. The name is never destroyed, so the exit
// handler can still read it.
const std::string& scratchFolder() {
  static const std::string* folder = [] {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tarvin-fuzz-db-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return new std::string(path.string());
  }();
  static const bool cleanupRegistered = std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(*folder, ec);
  }) == 0;
  (void)cleanupRegistered;
  return *folder;
}

// Writes real files but skips the flushes to the disk itself, which would only slow the runs.
class QuickWriter : public FileWriter {
 public:
  bool sync() override { return true; }
  void syncFolderOf(const std::string&) override {}
};

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = scratchFolder() + "/input.db";
  const std::string output = scratchFolder() + "/output.db";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  Database db(input);
  db.load();
  check(!db.dirty, "load leaves the database clean");
  check(db.count == db.records.size(), "count matches the records loaded");
  for (const DatabaseRecord& r : db.records) {
    check(r.keyLength() <= MaxKeyLength, "oversized keys are refused");
    check(r.size() == static_cast<uint64_t>(r.keyLength()) + 4 + static_cast<uint64_t>(r.valueLength()),
          "records are exactly as long as their fields say");
  }

  const bool ordered = db.isConsistent();
  for (size_t i = 0; i < db.records.size() && i < 64; ++i) {
    const DatabaseAnswer a = query(db, db.records[i]);
    if (ordered) {
      const size_t at = lowerBound(db, db.records[i]);
      check(at <= i && sameKey(db.records[at], db.records[i]), "a stored key is found");
      check(a.depth == db.records[at].depth(), "a query answers from its key's first record");
    }
  }

  // A position drawn from the input bytes, and one of the loaded records with a new depth.
  std::vector<Move> moves;
  for (size_t i = 0; i < size && moves.size() < 40; ++i)
    moves.push_back(Move::at(data[i] % 15, (data[i] / 15) % 15, i % 2 ? Content::Colour2 : Content::Colour1));
  DatabaseRecord position = makePositionKey(moves, 15, 15);
  position.setScore(static_cast<int16_t>(size));
  position.setDepth(static_cast<uint16_t>(1 + size % 100));
  position.setResult(ResultUnknown);
  mergeRecord(db, position);
  if (!db.records.empty()) {
    DatabaseRecord again = db.records[db.records.size() / 2];
    again.setDepth(static_cast<uint16_t>(again.depth() + 1));
    mergeRecord(db, again);
  }
  if (ordered) {
    check(db.isConsistent(), "merges keep an ordered database ordered");
    const size_t at = lowerBound(db, position);
    check(at < db.records.size() && sameKey(db.records[at], position), "a merged position is found");
  }

  db.path = output;
  QuickWriter writer;
  if (db.isConsistent()) db.save(writer);
  check(db.dirty != ordered, "exactly the consistent databases are saved");
  if (!db.dirty) {
    // The backup is the previous run's output, which may outnumber this one and would then be
    // loaded instead.
    std::error_code ec;
    std::filesystem::remove(output + ".bak", ec);
    Database back(output);
    back.load();
    check(back.records == db.records && back.count == db.count, "a saved database loads back");
  }
  return 0;
}
