/*
 * Checks the stored form of KS records, whose three yearly blocks hold the only fields that
 * shrink. Each test places texts at delivered offsets on a blank record, cuts and builds it, and
 * compares both the listed fields and the whole result. The first test follows offsets through the
 * record, the second the money fields themselves.
 */
#include "records/ks.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "record_maker.h"

namespace kvl::records {
namespace {

using testing::ExpectStored;

// Each delivered block is 1052 bytes (1015 + 1052k), each stored one 1048.
TEST(KsRecord, FieldsStoredByteExact) {
  // Everything before the first block at 1015 keeps its offset. From there each block's four money
  // fields take away 4 bytes, so the gap is 4 at PlacingsFlat of block 0 and 12 behind the money
  // of block 2. The last entry, 4165 to 4153, ends right before CR LF.
  ExpectStored(ks::kLayout, {
                                {"RecordKind", 0, 0, "KS"},
                                {"JockeyCode", 11, 11, "01126"},
                                {"JockeyDeregisteredFlag", 16, 16, "0"},
                                {"JockeyBirthDate", 33, 33, "19790130"},
                                {"JockeyName", 41, 41, platform::Sjis("ルメール")},
                                {"JockeySexCode", 227, 227, "1"},
                                {"RidingQualificationCode", 228, 228, "0"},
                                {"JockeyInvitedRegion", 231, 231, "FRANCE"},
                                {"TrainerCode", 251, 251, "00000"},
                                {"FirstRides 1 HorseName", 359, 359, "FIRST JUMP RIDE"},
                                {"FirstWins 0 RaceYear", 398, 398, "2015"},
                                {"RecentGradedWins 2 HorseName", 979, 979, "GRADED WINNER"},
                                {"YearlyResults 0 ResultsYear", 1015, 1015, "2023"},
                                {"YearlyResults 0 PlacingsFlat Firsts", 1059, 1055, "000123"},
                                {"YearlyResults 1 ResultsYear", 2067, 2063, "2022"},
                                {"YearlyResults 2 PlacingsJump Firsts", 3199, 3187, "000001"},
                                {"YearlyResults 2 PlacingsByDistance 5 Unplaced", 4165, 4153, "000777"},
                            });
}

TEST(KsRecord, YearlyMoneyLosesItsLastDigit) {
  // Blocks 0 and 2 are both checked because the loss adds up. In block 0 the gap grows from 0 to
  // 4, while block 2 starts with 8 from the blocks before it and reaches 12 at PlacingsFlat (3163
  // to 3151).
  ExpectStored(ks::kLayout, {
                                {"YearlyResults 0 ResultsYear", 1015, 1015, "2023"},
                                {"YearlyResults 0 FlatMainPrizeTotal", 1019, 1019, "1234567890", "123456789"},
                                {"YearlyResults 0 JumpMainPrizeTotal", 1029, 1028, "2345678901", "234567890"},
                                {"YearlyResults 0 FlatAddedPrizeTotal", 1039, 1037, "3456789012", "345678901"},
                                {"YearlyResults 0 JumpAddedPrizeTotal", 1049, 1046, "4567890123", "456789012"},
                                {"YearlyResults 0 PlacingsFlat Firsts", 1059, 1055, "000123"},
                                {"YearlyResults 2 FlatMainPrizeTotal", 3123, 3115, "1234567890", "123456789"},
                                {"YearlyResults 2 JumpAddedPrizeTotal", 3153, 3142, "4567890123", "456789012"},
                                {"YearlyResults 2 PlacingsFlat Firsts", 3163, 3151, "000456"},
                            });
}

}  // namespace
}  // namespace kvl::records
