/*
 * Cuts a patterned RA record and builds it back, which must return the same bytes, so this kind is
 * stored without narrowing.
 */
#include "records/ra.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sjis.h"
#include "record_maker.h"

namespace kvl::records {
namespace {

TEST(RaRecord, StoredByteForByte) {
  std::string delivered = testing::PatternRecord(ra::kDeliveredLength);
  testing::Put(delivered, ra::kRaceName.offset, platform::Sjis("有馬記念"));
  std::string stored;
  FieldList fields;
  CutRaRecord(delivered, fields);
  BuildRaRecord(fields, stored);
  EXPECT_EQ(stored, delivered);

  // The last corner's passing order is field 110, the course-record flag 111.
  ASSERT_EQ(fields.size(), 113u);
  // These offsets fix which field has which number, which the round trip cannot show. Field 110
  // ends at 1199 + 70 = 1269, where the flag begins.
  EXPECT_EQ(fields[13], delivered.substr(32, 60));  // RaceName
  EXPECT_EQ(fields[110], delivered.substr(1199, 70));
  EXPECT_EQ(fields[111], delivered.substr(1269, 1));
  EXPECT_EQ(fields[112], "\r\n");
}

}  // namespace
}  // namespace kvl::records
