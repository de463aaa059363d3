/*
 * Checks where the fields of a CH record land once stored, and which of them lose a byte. Each
 * test lays texts on a blank delivered record, cuts and builds it, and compares the result with a
 * complete expected record, in which everything unlisted before the line end is blank.
 */
#include "records/ch.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "record_maker.h"

namespace kvl::records {
namespace {

using testing::ExpectStored;

// Each delivered block is 1052 bytes (704 + 1052k), each stored one 1048.
TEST(ChRecord, FieldsStoredByteExact) {
  // Offsets agree up to the first block at 704. Unplaced at 2586 lies behind the money fields of
  // blocks 0 and 1, four bytes lost in each, so it is stored at 2586 - 8 = 2578.
  ExpectStored(ch::kLayout, {
                                {"RecordKind", 0, 0, "CH"},
                                {"TrainerCode", 11, 11, "01160"},
                                {"TrainerBirthDate", 33, 33, "19690724"},
                                {"TrainerName", 41, 41, platform::Sjis("木村哲也")},
                                {"TrainerNameKana", 75, 75, platform::Sjis("キムラテツヤ")},
                                {"TrainerShortName", 105, 105, "KIMURA"},
                                {"TrainerNameLatin", 113, 113, "Tetsuya Kimura"},
                                {"TrainerSexCode", 193, 193, "1"},
                                {"TrainerEastWestCode", 194, 194, "1"},
                                {"TrainerInvitedRegion", 195, 195, "REGION"},
                                {"RecentGradedWins 0 RaceName", 231, 231, "JAPAN CUP"},
                                {"YearlyResults 0 ResultsYear", 704, 704, "2023"},
                                {"YearlyResults 1 PlacingsByRacecourse 19 Unplaced", 2586, 2578, "000019"},
                                {"YearlyResults 2 ResultsYear", 2808, 2800, "0000"},
                            });
}

TEST(ChRecord, YearlyMoneyLosesItsLastDigit) {
  // Block 1 already starts 4 bytes early because of block 0. Each money field then drops one more
  // byte, so the gap runs 4, 5, 6, 7 and reaches 8 at PlacingsFlat (1800 to 1792).
  ExpectStored(ch::kLayout, {
                                {"YearlyResults 1 ResultsYear", 1756, 1752, "2022"},
                                {"YearlyResults 1 FlatMainPrizeTotal", 1760, 1756, "1234567890", "123456789"},
                                {"YearlyResults 1 JumpMainPrizeTotal", 1770, 1765, "2345678901", "234567890"},
                                {"YearlyResults 1 FlatAddedPrizeTotal", 1780, 1774, "3456789012", "345678901"},
                                {"YearlyResults 1 JumpAddedPrizeTotal", 1790, 1783, "4567890123", "456789012"},
                                {"YearlyResults 1 PlacingsFlat Firsts", 1800, 1792, "000123"},
                            });
}

}  // namespace
}  // namespace kvl::records
