// Tests of a database record's fields and order.
#include "database/database_record.h"

#include <gtest/gtest.h>

#include "database_fixture.h"

namespace tarvin {
namespace {

using testing::Bytes;
using testing::rawRecord;

const Bytes CornerKey{9, 15, 15, 0, 0};

struct SetterCase {
  const char* name;
  std::optional<Bytes> value;  // value part before the write (nullopt: none)
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*apply)(DatabaseRecord&);
  Bytes expectedValue;         // value part afterwards
};

// A value part shorter than five bytes grows to five, keeping the bytes it had and filling the
// rest with zeros. Fields are stored low byte first: 31990 is 0x7CF6, so the score bytes become
// 0xF6, 0x7C.
TEST(DatabaseRecord, SettersGiveShortRecordsAFiveByteValueAndWriteLongOnesInPlace) {
  const SetterCase cases[] = {
      {"no value part", std::nullopt, [](DatabaseRecord& r) { r.setDepth(0x0102); },
       {0, 0, 0, 0x02, 0x01}},
      {"empty value part", Bytes{}, [](DatabaseRecord& r) { r.setScore(-2); },
       {0, 0xFE, 0xFF, 0, 0}},
      {"short value keeps its bytes", Bytes{'l', 0x34, 0x12},
       [](DatabaseRecord& r) { r.setDepth(9); }, {'l', 0x34, 0x12, 9, 0}},
      {"long value written in place", Bytes{1, 2, 3, 4, 5, 6, 7},
       [](DatabaseRecord& r) { r.setResult('w'); }, {'w', 2, 3, 4, 5, 6, 7}},
      {"score low byte first", Bytes{255, 0, 0, 0, 0},
       [](DatabaseRecord& r) { r.setScore(31990); }, {255, 0xF6, 0x7C, 0, 0}},
  };
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    DatabaseRecord record = rawRecord(CornerKey, c.value);
    c.apply(record);
    EXPECT_EQ(record, rawRecord(CornerKey, c.expectedValue));
    // The extra 4 are the two-byte lengths in front of key and value: 5 + 4 + 5 = 14 bytes for a
    // five-byte value.
    EXPECT_EQ(record.size(), CornerKey.size() + 4 + c.expectedValue.size());
  }
}

TEST(DatabaseRecord, ValueFieldsReadOnlyFromAFullValuePart) {
  EXPECT_EQ(rawRecord(CornerKey, std::nullopt).depth(), 0);
  EXPECT_EQ(rawRecord(CornerKey, Bytes{'w', 1, 2, 3}).depth(), 0);
  EXPECT_EQ(rawRecord(CornerKey, Bytes{'w', 1, 2, 3}).result(), 'w');
  // The result needs only its own byte, but the score reads as 0 until all five bytes are present,
  // even though both score bytes are here.
  EXPECT_EQ(rawRecord(CornerKey, Bytes{'w', 1, 2, 3}).score(), 0);
  // Score bytes 0x18, 0x83 form 0x8318, which is 33560 - 65536 = -31976 as a signed number. Depth
  // is unsigned, so 0xFFFF reads as 65535, and the sixth byte is ignored.
  const DatabaseRecord full = rawRecord(CornerKey, Bytes{'l', 0x18, 0x83, 0xFF, 0xFF, 7});
  EXPECT_EQ(full.result(), 'l');
  EXPECT_EQ(full.score(), -31976);
  EXPECT_EQ(full.depth(), 65535);
}

TEST(DatabaseRecord, OrderIsKeyLengthThenUnsignedKeyBytesIgnoringValues) {
  // The shorter key has the larger bytes (20 against 15), so it sorts first only if length is
  // compared before content.
  const DatabaseRecord shortKey = rawRecord({9, 20, 20}, Bytes{'w', 0, 0, 0, 0});
  const DatabaseRecord longKey = rawRecord({9, 15, 15, 0, 0}, std::nullopt);
  EXPECT_TRUE(recordLess(shortKey, longKey));
  EXPECT_FALSE(recordLess(longKey, shortKey));

  // As signed bytes 0x80 would be -128 and sort before 0x7F, so this pair tells the two
  // comparisons apart.
  const DatabaseRecord low = rawRecord({9, 15, 15, 0x7F, 0}, std::nullopt);
  const DatabaseRecord high = rawRecord({9, 15, 15, 0x80, 0}, std::nullopt);
  EXPECT_TRUE(recordLess(low, high));
  EXPECT_FALSE(recordLess(high, low));

  const DatabaseRecord withValue = rawRecord({9, 15, 15, 0x7F, 0}, Bytes{'w', 9, 9, 9, 9});
  EXPECT_TRUE(sameKey(low, withValue));
}

}  // namespace
}  // namespace tarvin
