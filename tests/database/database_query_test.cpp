// Tests of database look-ups and merges, mirror images included.
#include "database/database_query.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "database/position_key.h"
#include "database_fixture.h"

namespace tarvin {
namespace {

using testing::Bytes;
using testing::engineValue;
using testing::movesOf;
using testing::positionRecord;
using testing::rawRecord;
using testing::ScratchFolder;

// Each value part is stored under the same five-byte key. A full part of five bytes or more gives
// all three fields, with bytes beyond the fifth ignored. A part of one to four bytes gives only
// its result byte, with score and depth 0.
TEST(DatabaseQuery, AnswersFromTheValuePartThatIsThere) {
  struct Case {
    const char* name;
    std::optional<Bytes> value;
    DatabaseAnswer expected;
  };
  const Case cases[] = {
      {"engine record", engineValue('l', -31990, 17), {'l', -31990, 17}},
      {"longer value", Bytes{'w', 0x10, 0, 3, 0, 99, 99}, {'w', 16, 3}},
      {"short value", Bytes{'w', 0x10, 0, 3}, {'w', 0, 0}},
      {"empty value", Bytes{}, {0, 0, 0}},
      {"no value part", std::nullopt, {0, 0, 0}},
  };
  const Bytes key{9, 15, 15, 7, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db("");
    // The two neighbours sort directly around the sought key: {9, 15, 15} is shorter, and 7, 8
    // follows 7, 7. Their own values (score and depth 1 or 2) would show up if the look-up settled
    // on the wrong record.
    db.records = {rawRecord({9, 15, 15}, engineValue('w', 1, 1)), rawRecord(key, c.value),
                  rawRecord({9, 15, 15, 7, 8}, engineValue('w', 2, 2))};
    // The records are placed by hand, so the count has to be set to match them.
    db.count = 3;
    EXPECT_EQ(query(db, rawRecord(key, std::nullopt)), c.expected);
  }
  // A look-up in a database without records must give the default answer.
  EXPECT_EQ(query(Database(""), makePositionKey(movesOf({{7, 7}}), 15, 15)), DatabaseAnswer{});
}

TEST(DatabaseQuery, MergeKeepsTheRecordWorthMore) {
  struct Side {
    uint8_t result;
    int16_t score;
    uint16_t depth;
    int valueLength = 5;  // below 5: a value part of that many bytes, result byte first
  };
  struct Case {
    const char* name;
    Side stored;
    Side incoming;
    bool incomingKept;
  };
  // Results 255 and 0 count as undecided, 'w' and 'l' as decided. Two undecided records are
  // compared by depth, two decided ones by the size of the score regardless of sign: -31995 at
  // depth 2 replaces 31980 at depth 3. A tie keeps the stored record.
  const Case cases[] = {
      {"decided beats undecided whatever the depth", {255, 40, 30}, {'w', 31990, 1}, true},
      {"never-set result counts as undecided", {0, 40, 30}, {'l', -31990, 1}, true},
      {"decided is not replaced by undecided", {'l', -31990, 1}, {255, 40, 30}, false},
      {"deeper undecided replaces", {255, 40, 10}, {255, -5, 11}, true},
      {"shallower undecided does not", {255, 40, 10}, {255, -5, 9}, false},
      {"equal depth keeps the stored", {255, 40, 10}, {255, -5, 10}, false},
      {"larger decided score replaces", {'w', 31980, 3}, {'l', -31995, 2}, true},
      {"smaller decided score does not", {'w', 31995, 3}, {'w', 31980, 9}, false},
      {"equal magnitude keeps the stored", {'w', 31990, 3}, {'l', -31990, 9}, false},
      {"short decided incoming never replaces", {'w', 31980, 3}, {'w', 0, 0, 1}, false},
      {"short decided stored counts as score 0", {'l', 0, 0, 1}, {'w', 1, 0}, true},
  };
  auto recordFor = [](const Side& side) {
    const Bytes key = makePositionKey(movesOf({{7, 7}, {8, 8}}), 15, 15).bytes;
    // Cuts the key out of a whole record by dropping the two length bytes in front and the seven
    // behind it (two of value length, five of value). For two stones that leaves 16 - 9 = 7 bytes.
    const Bytes keyOnly(key.begin() + 2, key.end() - 7);
    Bytes value = engineValue(side.result, side.score, side.depth);
    // A length of 1 keeps only the result byte, so the record's score reads as 0 in the
    // comparison.
    value.resize(static_cast<size_t>(side.valueLength));
    return rawRecord(keyOnly, value);
  };
  // Its one-stone key is shorter than the two-stone key, so it belongs at index 0 and the merged
  // record stays at index 1.
  const DatabaseRecord neighbour = positionRecord(movesOf({{7, 7}}), 255, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db("");
    db.records = {neighbour, recordFor(c.stored)};
    db.count = 2;
    mergeRecord(db, recordFor(c.incoming));
    EXPECT_EQ(db.count, 2u);
    // The flag is expected in every case, even where the stored record wins and nothing changes.
    EXPECT_TRUE(db.dirty);
    EXPECT_EQ(db.records[1], recordFor(c.incomingKept ? c.incoming : c.stored));
    EXPECT_EQ(db.records[0], neighbour);
  }
}

TEST(DatabaseQuery, AResultStoredForAPositionAnswersItsMirrorImage) {
  Database db("");
  // The record is built by hand from the position as played, not in canonical form.
  mergeRecord(db, rawRecord({9, 15, 15, 13, 2, 12, 3}, engineValue('w', 31990, 5)));
  // Mirroring the columns with 14 - x turns (13, 2), (12, 3) into (1, 2), (2, 3), so this position
  // must find the merged record.
  EXPECT_EQ(query(db, makePositionKey(movesOf({{1, 2}, {2, 3}}), 15, 15)),
            (DatabaseAnswer{'w', 31990, 5}));
  // The same two points with the players swapped are a different position and must not match.
  EXPECT_EQ(query(db, makePositionKey(movesOf({{2, 3}, {1, 2}}), 15, 15)), DatabaseAnswer{});
}

// One file may hold results found under several rules: each is keyed with its rule, the Caro key
// as it always was, and answers only positions of that rule.
TEST(DatabaseQuery, AResultFoundUnderOneRuleAnswersOnlyThatRule) {
  const std::vector<Move> moves = movesOf({{7, 7}, {8, 8}, {7, 8}});
  // Leaving the rule out must give the same key as naming Caro.
  EXPECT_EQ(makePositionKey(moves, 15, 15, Rule::Caro), makePositionKey(moves, 15, 15));
  const Rule rules[] = {Rule::Freestyle, Rule::Standard, Rule::Caro};
  const DatabaseAnswer answers[] = {{'w', 31990, 7}, {'l', -31980, 5}, {255, 40, 9}};
  for (size_t stored = 0; stored < 3; ++stored) {
    SCOPED_TRACE(namesOf(rules[stored]).word);
    Database db("");
    DatabaseRecord record = makePositionKey(moves, 15, 15, rules[stored]);
    record.setResult(answers[stored].result);
    record.setScore(answers[stored].score);
    record.setDepth(answers[stored].depth);
    mergeRecord(db, record);
    // Every rule is asked against the single stored record, so only the matching one may return
    // it. The other two must get the default answer.
    for (size_t asked = 0; asked < 3; ++asked) {
      EXPECT_EQ(query(db, makePositionKey(moves, 15, 15, rules[asked])),
                asked == stored ? answers[stored] : DatabaseAnswer{})
          << namesOf(rules[asked]).word;
    }
  }
}

TEST(DatabaseQuery, MergedRecordsSurviveSaveAndLoad) {
  // The fixed seed makes every run build the same positions.
  std::mt19937 random(7);
  Database db("");
  std::vector<std::vector<Move>> positions;
  std::vector<DatabaseAnswer> answers;
  for (int i = 0; i < 300; ++i) {
    const int stones = 1 + static_cast<int>(random() % 12);
    std::set<int> used;
    std::vector<Move> moves;
    while (static_cast<int>(moves.size()) < stones) {
      const int x = static_cast<int>(random() % 15), y = static_cast<int>(random() % 15);
      // Rows stay below 32, so x * 32 + y is a different number for each point. A point already
      // used is skipped and drawn again, which keeps the colours alternating.
      if (used.insert(x * 32 + y).second)
        moves.push_back(Move::at(x, y, moves.size() % 2 ? Content::Colour2 : Content::Colour1));
    }
    // The remainder is cast to int before the subtraction, as unsigned arithmetic would wrap below
    // zero. Scores run from -1000 to 1000.
    const int16_t score = static_cast<int16_t>(static_cast<int>(random() % 2001) - 1000);
    // Depth rises from 1 to 300 and every result is undecided, so a position drawn twice ends up
    // with its later record.
    mergeRecord(db, positionRecord(moves, 255, score, static_cast<uint16_t>(1 + i)));
    positions.push_back(moves);
  }
  // Later merges of one position can only have kept a deeper record: read the answers now.
  for (const auto& moves : positions) answers.push_back(query(db, makePositionKey(moves, 15, 15)));
  EXPECT_TRUE(std::is_sorted(db.records.begin(), db.records.end(), recordLess));
  EXPECT_EQ(db.count, db.records.size());

  ScratchFolder folder;
  db.path = folder.file("round.db");
  db.saveIfConsistent();
  // A cleared flag shows that the save went through, without which the load below would prove
  // nothing.
  ASSERT_FALSE(db.dirty);
  Database again(db.path);
  again.load();
  EXPECT_TRUE(again.isConsistent());
  for (size_t i = 0; i < positions.size(); ++i) {
    // Ask with the mirror image to go through a second key as well.
    std::vector<Move> mirrored;
    for (Move m : positions[i]) mirrored.push_back(Move::at(14 - m.x(), m.y(), m.content()));
    EXPECT_EQ(query(again, makePositionKey(mirrored, 15, 15)), answers[i]);
    // No stored depth is 0, so this rules out a comparison above that passed only because both
    // look-ups missed.
    EXPECT_NE(answers[i].depth, 0);
  }
}

}  // namespace
}  // namespace tarvin
