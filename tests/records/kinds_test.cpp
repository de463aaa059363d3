#include "records/kinds.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "record_maker.h"
#include "records/cut.h"

namespace kvl::records {
namespace {

using testing::PatternRecord;
using testing::Store;

TEST(StoredKinds, FoundByTheirExactKind) {
  struct Case {
    std::string_view kind;
    int slot;
    int length;
  };
  const Case cases[] = {
      {"RA", 1, 1272}, {"SE", 2, 555}, {"UM", 3, 1577}, {"HN", 4, 245}, {"KS", 5, 4161},
      {"SK", 6, 178},  {"CH", 7, 3850}, {"BR", 8, 537},  {"BN", 9, 477},
  };

  for (const Case& c : cases) {
    const StoredKind* k = FindStoredKind(c.kind);
    ASSERT_NE(k, nullptr) << c.kind;
    EXPECT_EQ(k->slot, c.slot) << c.kind;
    EXPECT_EQ(k->recordLength, c.length) << c.kind;
    EXPECT_EQ(k->layout->storedLength, c.length) << c.kind;
  }
  for (std::string_view other : {"HS", "ra", "R", "RAX", "", "O1"}) EXPECT_EQ(FindStoredKind(other), nullptr) << other;
}

// A delivered record that ends early: the field it ends in keeps its bytes,
// every later field is blank, RecordEnd included, and the length is full.
TEST(StoredKinds, EarlyEndingRecordIsStoredAtFullLength) {
  struct Case {
    std::string_view kind;
    int deliveredEnd;  // where the delivered record stops
    int storedEnd;     // the same place in the stored record
  };
  const Case cases[] = {
      {"RA", 42, 42},      // inside RaceName
      {"SE", 44, 44},      // inside HorseName
      {"UM", 965, 933},    // inside Birthplace
      {"HN", 45, 43},      // inside HorseName
      {"KS", 2114, 2106},  // inside PlacingsFlat of block 1
      {"SK", 53, 51},      // inside Birthplace
      {"CH", 1803, 1795},  // inside PlacingsFlat of block 1
      {"BR", 245, 237},    // inside BreederNameLatin
      {"BN", 305, 305},    // inside RacingColours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const Layout& layout = *FindStoredKind(c.kind)->layout;
    const std::string delivered = PatternRecord(layout.deliveredLength);

    FieldList fields;
    Cut(layout, delivered, fields);
    ASSERT_EQ(fields.size(), layout.leaves.size());
    std::string stored;
    Build(layout, fields, stored);

    Cut(layout, std::string_view(delivered).substr(0, static_cast<std::size_t>(c.deliveredEnd)), fields);
    ASSERT_EQ(fields.size(), layout.leaves.size());
    std::string shortStored = stored;  // the buffer of the full record, built over
    Build(layout, fields, shortStored);

    const auto end = static_cast<std::size_t>(c.storedEnd);
    ASSERT_EQ(shortStored.size(), static_cast<std::size_t>(layout.storedLength));
    EXPECT_EQ(shortStored.substr(0, end), stored.substr(0, end));
    EXPECT_EQ(shortStored.substr(end), std::string(shortStored.size() - end, ' '));
  }
}

TEST(StoredKinds, RecordPastItsLengthIsNotRead) {
  for (const StoredKind& k : kStoredKinds) {
    const std::string delivered = PatternRecord(k.layout->deliveredLength);
    EXPECT_EQ(Store(*k.layout, delivered + "TRAILING"), Store(*k.layout, delivered)) << k.kind;
  }
}

}  // namespace
}  // namespace kvl::records
