/*
 * Cuts a patterned BN record into fields and builds it again, expecting the very same bytes, so no
 * field of this kind may be narrowed or moved.
 */
#include "records/bn.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sjis.h"
#include "record_maker.h"

namespace kvl::records {
namespace {

TEST(BnRecord, StoredByteForByteRacingColoursIncluded) {
  std::string delivered = testing::PatternRecord(bn::kDeliveredLength);
  testing::Put(delivered, bn::kOwnerName.offset, platform::Sjis("サンデーレーシング"));
  testing::Put(delivered, bn::kRacingColours.offset, platform::Sjis("黒，赤十字襷，黄袖"));
  std::string stored;
  FieldList fields;
  CutBnRecord(delivered, fields);
  BuildBnRecord(fields, stored);
  EXPECT_EQ(stored, delivered);

  // The byte comparison would pass even if cutting and building split the record wrongly in the
  // same way, so the count and offsets pin the numbering.
  ASSERT_EQ(fields.size(), 30u);
  EXPECT_EQ(fields[10], delivered.substr(295, 60));  // RacingColours
  EXPECT_EQ(fields[20], delivered.substr(415, 4));   // ResultsYear of block 1
  EXPECT_EQ(fields[29], "\r\n");
}

}  // namespace
}  // namespace kvl::records
