/*
 * Checks how BR records shrink when stored. Field texts are placed on a blank delivered record,
 * run through cutting and building, and compared with a complete expected record, so a byte out of
 * place outside the listed fields fails too. One test covers fields that keep their text, the
 * other those that lose bytes.
 */
#include "records/br.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sjis.h"
#include "record_maker.h"

namespace kvl::records {
namespace {

using testing::ExpectStored;

// From BreederNameLatin on the stored record is 8 bytes shorter; the
// ten-digit totals are not narrowed.
TEST(BrRecord, FieldsStoredByteExact) {
  ExpectStored(br::kLayout, {
                                {"RecordKind", 0, 0, "BR"},
                                {"MadeDate", 3, 3, "20230105"},
                                {"BreederNameLatin", 235, 227, "Northern Farm"},
                                {"BreederAddress", 403, 395, platform::Sjis("北海道")},
                                {"YearlyTotals 0 ResultsYear", 423, 415, "2023"},
                                {"YearlyTotals 0 MainPrizeTotal", 427, 419, "1234567890"},
                                {"YearlyTotals 1 AddedPrizeTotal", 497, 489, "0987654321"},
                                {"YearlyTotals 1 PlacingsAll Firsts", 507, 499, "000321"},
                                {"YearlyTotals 1 PlacingsAll Unplaced", 537, 529, "004321"},
                            });
}

TEST(BrRecord, CodeAndLongNamesNarrowed) {
  const std::string latin(72, 'K');
  // The fifth value is the stored text where it differs. The code and three names lose two bytes
  // each, so the gap between the offsets grows 0, 2, 4, 6 and is 8 at BreederNameLatin (235 to
  // 227).
  ExpectStored(br::kLayout, {
                                {"BreederCode", 11, 11, "ABCDEFGH", "ABCDEF"},
                                {"BreederNameFull", 19, 17, testing::SplitLongName(), testing::SplitLongNameStored()},
                                {"BreederName", 91, 87, testing::DoubleByte(36), testing::DoubleByte(35)},
                                {"BreederNameKana", 163, 157, latin, latin.substr(0, 70)},
                                {"BreederNameLatin", 235, 227, "Northern Farm"},
                            });
}

}  // namespace
}  // namespace kvl::records
