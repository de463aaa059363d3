/*
 * Checks where the fields of a UM record land in the stored record and what is left of those that
 * are shortened. The rows for ExpectStored give the field, the delivered offset, the stored
 * offset, the delivered text and, if it differs, the stored text. The tests cover fields of
 * unchanged text, the narrowed numbers, codes and names, and a single-byte name at the cut.
 */
#include "records/um.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sjis.h"
#include "record_maker.h"

namespace kvl::records {
namespace {

using platform::Sjis;
using testing::ExpectStored;

// Offsets as delivered and as stored; from EastWestCode on the stored record
// is 28 bytes shorter, from Birthplace on 32.
TEST(UmRecord, FieldsStoredByteExact) {
  // The 28 bytes are two from each of the fourteen pedigree numbers. The breeder code and the
  // breeder name then lose two each, which makes 32 from Birthplace on.
  ExpectStored(um::kLayout, {
                                {"RecordKind", 0, 0, "UM"},
                                {"DataKind", 2, 2, "1"},
                                {"MadeDate", 3, 3, "20230105"},
                                {"HorseId", 11, 11, "2019105366"},
                                {"DeregisteredFlag", 21, 21, "0"},
                                {"BirthDate", 38, 38, "20190323"},
                                {"HorseName", 46, 46, Sjis("イクイノックス")},
                                {"CoatColorCode", 202, 202, "03"},
                                {"Pedigree 0 AncestorName", 214, 212, Sjis("キタサンブラック")},
                                {"Pedigree 13 AncestorName", 812, 784, "HALO"},
                                {"EastWestCode", 848, 820, "2"},
                                {"TrainerCode", 849, 821, "01126"},
                                {"InvitedRegion", 862, 834, "REGION"},
                                {"Birthplace", 962, 930, Sjis("安平町")},
                                {"OwnerCode", 982, 950, "123456"},
                                {"OwnerName", 988, 956, Sjis("シルクレーシング")},
                                {"FlatMainPrizeTotal", 1052, 1020, "000221500"},
                                {"JumpEarnedPrizeTotal", 1097, 1065, "000000001"},
                                {"PlacingsAll Firsts", 1106, 1074, "008"},
                                {"PlacingsByTrack 6 Firsts", 1250, 1218, "001"},
                                {"PlacingsByDistance 5 Unplaced", 1589, 1557, "002"},
                                {"RunningStyleCounts 3", 1601, 1569, "004"},
                                {"RegisteredRaceCount", 1604, 1572, "010"},
                            });
}

TEST(UmRecord, NarrowedFields) {
  // A pedigree entry takes 46 bytes delivered and 44 stored, so entry 5 starts at 204 + 230 = 434
  // and is stored at 204 + 220 = 424. Its name follows ten bytes later as delivered, eight as
  // stored.
  ExpectStored(um::kLayout, {
                                {"Pedigree 0 BreedingNumber", 204, 204, "ABCDEFGHIJ", "ABCFGHIJ"},
                                {"Pedigree 0 AncestorName", 214, 212, "SIRE"},
                                {"Pedigree 1 BreedingNumber", 250, 248, "KLMNOPQRST", "KLMPQRST"},
                                {"Pedigree 5 BreedingNumber", 434, 424, "1234567890", "12367890"},
                                {"Pedigree 13 BreedingNumber", 802, 776, "ABCDEFGHIJ", "ABCFGHIJ"},
                                {"Pedigree 13 AncestorName", 812, 784, "HALO"},
                                {"InvitedRegion", 862, 834, "REGION"},
                                {"BreederCode", 882, 854, "ABCDEFGH", "ABCDEF"},
                                {"BreederName", 890, 860, testing::SplitLongName(), testing::SplitLongNameStored()},
                                {"Birthplace", 962, 930, "HIDAKA"},
                            });
}

TEST(UmRecord, LatinBreederNameKeepsSeventyCharacters) {
  // The name fills all 72 delivered bytes: 60 letters and twelve more characters. The stored 70
  // end in \"0123456789\", and only the final \"AB\" is lost.
  const std::string name = std::string(60, 'B') + "0123456789AB";
  ExpectStored(um::kLayout, {
                                {"BreederName", 890, 860, name, name.substr(0, 70)},
                                {"Birthplace", 962, 930, "HIDAKA"},
                            });
}

}  // namespace
}  // namespace kvl::records
