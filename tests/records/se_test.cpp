/*
 * Cuts a patterned SE record with a double-byte horse name and builds it back, expecting no byte
 * to change.
 */
#include "records/se.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sjis.h"
#include "record_maker.h"

namespace kvl::records {
namespace {

TEST(SeRecord, StoredByteForByte) {
  std::string delivered = testing::PatternRecord(se::kDeliveredLength);
  testing::Put(delivered, se::kHorseName.offset, platform::Sjis("イクイノックス"));
  std::string stored;
  FieldList fields;
  CutSeRecord(delivered, fields);
  BuildSeRecord(fields, stored);
  EXPECT_EQ(stored, delivered);

  // The third rival's name is field 66, TimeDifference 67.
  ASSERT_EQ(fields.size(), 76u);
  // Fields are reached by number, so one leaf too many or too few would shift all later ones. The
  // rival's name ends at 495 + 36 = 531, where TimeDifference starts.
  EXPECT_EQ(fields[13], delivered.substr(30, 10));  // HorseId
  EXPECT_EQ(fields[31], delivered.substr(296, 5));  // JockeyCode
  EXPECT_EQ(fields[66], delivered.substr(495, 36));
  EXPECT_EQ(fields[67], delivered.substr(531, 4));
  EXPECT_EQ(fields[75], "\r\n");
}

}  // namespace
}  // namespace kvl::records
