/*
 * Checks how HN records are stored, above all the three breeding numbers, which shrink from ten
 * characters to eight. Two tests compare whole records built from field texts. The others cut and
 * build hand-made records to show that numbers stay comparable between records and that a record
 * ending inside a number is still stored at full length.
 */
#include "records/hn.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sjis.h"
#include "record_maker.h"

namespace kvl::records {
namespace {

using platform::Sjis;
using testing::ExpectStored;

TEST(HnRecord, FieldsStoredByteExact) {
  ExpectStored(hn::kLayout, {
                                {"RecordKind", 0, 0, "HN"},
                                {"DataKind", 2, 2, "1"},
                                {"Reserved", 21, 19, "RSV12345"},
                                {"HorseId", 29, 27, "2012104511"},
                                {"DeletionFlag", 39, 37, "0"},
                                {"HorseName", 40, 38, Sjis("ドゥラメンテ")},
                                {"HorseNameKana", 76, 74, Sjis("ドゥラメンテ")},
                                {"HorseNameLatin", 116, 114, "Duramente"},
                                {"BirthYear", 196, 194, "2012"},
                                {"SexCode", 200, 198, "1"},
                                {"BreedCode", 201, 199, "1"},
                                {"CoatColorCode", 202, 200, "03"},
                                {"ImportKind", 204, 202, "0"},
                                {"ImportYear", 205, 203, "0000"},
                                {"Birthplace", 209, 207, Sjis("安平町")},
                            });
}

TEST(HnRecord, OwnAndParentNumbersNarrowed) {
  // The rule drops characters four and five of each number. Fields after the horse's own number
  // therefore move by 2, the dam's number by 4 (239 to 235), since the sire's number before it has
  // shrunk as well.
  ExpectStored(hn::kLayout, {
                                {"BreedingNumber", 11, 11, "ABCDEFGHIJ", "ABCFGHIJ"},
                                {"Reserved", 21, 19, "RSV12345"},
                                {"Birthplace", 209, 207, "ABIRA"},
                                {"SireBreedingNumber", 229, 227, "KLMNOPQRST", "KLMPQRST"},
                                {"DamBreedingNumber", 239, 235, "0000000000", "00000000"},
                            });
}

// A mare's own number and her daughter's dam number, delivered alike, are
// stored alike, so the female line is followed by text equality.
TEST(HnRecord, MareFoundFromHerDaughter) {
  std::string mare = testing::BlankRecord(hn::kDeliveredLength);
  std::string daughter = testing::BlankRecord(hn::kDeliveredLength);
  // Texts go in at delivered offsets, 11 and 239, while the checks read at the layout's stored
  // offsets. 1120034567 gives 112 + 34567 = 11234567 in both places, so applying the rule to only
  // one of the two fields would break the match.
  testing::Put(mare, 11, "1120034567");
  testing::Put(daughter, 239, "1120034567");
  const std::string storedMare = testing::Store(hn::kLayout, mare);
  const std::string storedDaughter = testing::Store(hn::kLayout, daughter);
  EXPECT_EQ(storedMare.substr(hn::kBreedingNumber.offset, hn::kBreedingNumber.width), "11234567");
  EXPECT_EQ(storedDaughter.substr(hn::kDamBreedingNumber.offset, hn::kDamBreedingNumber.width), "11234567");
}

// Ending four characters into the dam's number: its first three are kept,
// blanks fill the rest and RecordEnd.
TEST(HnRecord, ShortBreedingNumberKeepsFirstThree) {
  std::string delivered = testing::BlankRecord(hn::kDeliveredLength);
  // The first ten characters fill the sire's number and WXYZ begins the dam's at 239. Cutting the
  // record at 243 then removes the rest of that number and the CR LF.
  testing::Put(delivered, 229, "KLMNOPQRSTWXYZ");
  delivered.resize(243);
  const std::string stored = testing::Store(hn::kLayout, delivered);
  ASSERT_EQ(stored.size(), 245u);
  EXPECT_EQ(stored.substr(227), "KLMPQRST" "WXY     " "  ");
}

}  // namespace
}  // namespace kvl::records
