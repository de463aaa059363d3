#include "conversion/trainer_breeder_owner_step.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fixture.h"
#include "formats/breeder_owner_stats.h"
#include "formats/horse_summary.h"
#include "formats/person_stats.h"
#include "records/bn.h"
#include "records/br.h"
#include "records/ch.h"

namespace kvl::conversion {
namespace {

namespace ch = records::ch;
namespace br = records::br;
namespace bn = records::bn;
namespace ps = formats::person_stats;
namespace bos = formats::breeder_owner_stats;
using testing::DataFolder;
using testing::Digits;
using testing::RecordBuilder;
using testing::Text;

using Counts = std::array<int, 6>;

void SetCounts(RecordBuilder& r, int at, const Counts& counts) {
  // Each count fills six zero-padded digits, so a set takes 36 bytes. The sixth count adds to the
  // starts but to neither rate.
  for (int i = 0; i < 6; ++i) r.Set({at + 6 * i, 6}, Digits(counts[static_cast<std::size_t>(i)], 6));
}

// Within a results block: the jump set and the first distance set; within a totals
// block: the ten-digit main prize and the placing counts.
constexpr int kJumpSet = 4 + 4 * 9 + 36;
// 4 + 36 + 792 = 832, relative to the start of the results block, as all these offsets are.
constexpr int kFirstTurfSet = 4 + 4 * 9 + 36 * 22;
constexpr records::Field kTotalsPrize{4, 10};
constexpr int kTotalsPlacings = 24;

// A trainer with every count of its three blocks zero.
RecordBuilder Trainer(const char* code, const char* date, const char* kind) {
  RecordBuilder r(ch::kLength);
  r.Set(ch::kDataKind, kind).Set(ch::kMadeDate, date).Set(ch::kTrainerCode, code);
  // Written as digits everywhere, so that a test can change one set and know that the others add
  // nothing.
  for (int k = 0; k < 3; ++k) {
    SetCounts(r, ch::YearlyResults(k).offset + kJumpSet, {});
    for (int j = 0; j < 6; ++j) SetCounts(r, ch::YearlyResults(k).offset + kFirstTurfSet + 36 * j, {});
  }
  return r;
}

// A breeder or owner with career counts `career` and prize `prize`.
template <int Length>
RecordBuilder Person(records::Field kind, records::Field date, records::Field code, records::Field career,
                     const char* c, const char* d, const char* k, const Counts& counts, const char* prize) {
  // The fields come as kind, date, code but the values as code, date, kind; the types are alike,
  // so a swap would compile.
  RecordBuilder r(Length);
  r.Set(kind, k).Set(date, d).Set(code, c);
  SetCounts(r, career.offset + kTotalsPlacings, counts);
  // Moves the prize field from its place in the block to its place in the record.
  r.Set({career.offset + kTotalsPrize.offset, kTotalsPrize.width}, prize);
  return r;
}
RecordBuilder Breeder(const char* code, const char* date, const char* kind, const Counts& counts,
                      const char* prize = "0000000000") {
  return Person<br::kLength>(br::kDataKind, br::kMadeDate, br::kBreederCode, br::YearlyTotals(1), code, date, kind,
                             counts, prize);
}
RecordBuilder Owner(const char* code, const char* date, const char* kind, const Counts& counts,
                    const char* prize = "0000000000") {
  return Person<bn::kLength>(bn::kDataKind, bn::kMadeDate, bn::kOwnerCode, bn::YearlyTotals(1), code, date, kind,
                             counts, prize);
}

TEST(TrainerBreederOwnerStep, ThreePassesEachKeepTheLatestRecord) {
  DataFolder data;
  // Trainers: the latest record of 01000 has kind "0", so it is left out.
  RecordBuilder kept = Trainer("02000", "20230101", "2");
  SetCounts(kept, ch::YearlyResults(2).offset + kFirstTurfSet, {1, 1, 0, 0, 0, 2});
  data.WriteRecords("CH20200101.dat", {Trainer("01000", "20200101", "1"), kept, Trainer("01000", "20230101", "0")});
  // Breeders keep the latest record whatever its kind.
  const std::string b1 = Breeder("000100", "20230101", "0", {2, 1, 1, 3, 2, 11}, "1234567890");
  const std::string b1old = Breeder("000100", "20200101", "1", {9, 9, 9, 9, 9, 9});
  const std::string b2 = Breeder("000050", "20230101", "1", {0, 0, 0, 0, 0, 4});
  data.WriteRecords("BR20200101.dat", {b1old, b2, b1});
  // Owners: the first in order has starts, the second none.
  const std::string o1 = Owner("900000", "20230101", "1", {1, 1, 1, 1, 0, 0});
  const std::string o2 = Owner("100000", "20230601", "2", {0, 0, 0, 0, 0, 0});
  const std::string o2old = Owner("100000", "20220101", "2", {5, 0, 0, 0, 0, 5});
  data.WriteRecords("BN20200101.dat", {o2old, o1, o2});
  data.Run(TrainerBreederOwnerStep);

  EXPECT_EQ(data.ReadRecords("CH20200101NEW.dat", ch::kLength), (std::vector<std::string>{kept}));
  const std::string t = data.ReadFile("CHOKYOSEISEI.dat");
  ASSERT_EQ(t.size(), static_cast<std::size_t>(ps::kLength));
  EXPECT_EQ(Text(t, ps::kPersonCode), "02000");
  EXPECT_EQ(Text(t, ps::kTurfTop3Rate[2]), "050000");
  EXPECT_EQ(Text(t, ps::kFlatStarts), "000004");

  EXPECT_EQ(data.ReadRecords("BR20200101NEW.dat", br::kLength), (std::vector<std::string>{b1, b2}));
  const auto breeders = data.ReadRecords("BREEDERSEISEI.dat", bos::kLength);
  ASSERT_EQ(breeders.size(), 2u);
  EXPECT_EQ(breeders[0], "000100020000015000123456789000020\r\n");
  EXPECT_EQ(breeders[1], "000050000000000000000000000000004\r\n");

  EXPECT_EQ(data.ReadRecords("BN20200101NEW.dat", bn::kLength), (std::vector<std::string>{o1, o2}));
  const auto owners = data.ReadRecords("BANUSISEISEI.dat", bos::kLength);
  ASSERT_EQ(owners.size(), 2u);
  EXPECT_EQ(owners[0], "900000075000050000000000000000004\r\n");
  // No starts: zero rates, whatever the owner before had.
  EXPECT_EQ(owners[1], "100000000000000000000000000000000\r\n");

  EXPECT_EQ(data.status(), "CH(調教師） 終わり  2");
  EXPECT_EQ(data.form().RecordCount, 2);
  EXPECT_TRUE(data.host().messages.empty());
}

// A count that is no number gives zero sums for that record, not the sums
// of the record before.
TEST(TrainerBreederOwnerStep, SumsAreTheRecordsOwn) {
  DataFolder data;
  RecordBuilder bad = Breeder("000001", "20230101", "1", {1, 1, 1, 1, 1, 1});
  bad.Set({br::YearlyTotals(1).offset + kTotalsPlacings, 6}, "x");
  data.WriteRecords("BR20200101.dat", {Breeder("000002", "20230101", "1", {4, 0, 0, 0, 0, 4}), bad});
  data.Run(TrainerBreederOwnerStep);
  const auto breeders = data.ReadRecords("BREEDERSEISEI.dat", bos::kLength);
  ASSERT_EQ(breeders.size(), 2u);
  EXPECT_EQ(Text(breeders[0], bos::kTop3RateAll), "050000");
  EXPECT_EQ(Text(breeders[1], bos::kTop3RateAll), "000000");
  EXPECT_EQ(Text(breeders[1], bos::kTotalStarts), "000000");
}

TEST(TrainerBreederOwnerStep, EveryFileIsRebuiltFromTheCurrentRecords) {
  DataFolder data;
  // Three records long, so a tail left behind by a shorter new file would show in the sizes below.
  data.WriteFile("CHOKYOSEISEI.dat", std::string(ps::kLength * 3, 'x'));
  data.WriteFile("BREEDERSEISEI.dat", std::string(bos::kLength * 3, 'x'));
  data.WriteFile("BANUSISEISEI.dat", std::string(bos::kLength * 3, 'x'));
  data.WriteRecords("BR20200101.dat", {Breeder("000100", "20230101", "1", {1, 0, 0, 0, 0, 1})});
  data.Run(TrainerBreederOwnerStep);
  // No trainers: the trainer statistics stay deleted; breeders and owners
  // stand with what this press found.
  EXPECT_FALSE(data.Exists("CHOKYOSEISEI.dat"));
  EXPECT_EQ(data.ReadFile("BREEDERSEISEI.dat").size(), static_cast<std::size_t>(bos::kLength));
  // Unlike the trainer file, the owner file exists even without records, but is empty.
  EXPECT_TRUE(data.Exists("BANUSISEISEI.dat"));
  EXPECT_EQ(data.ReadFile("BANUSISEISEI.dat"), "");
  EXPECT_EQ(data.ReadFile("CH20200101NEW.dat"), "");
  EXPECT_EQ(data.status(), "CH(調教師） 終わり  0");
}

}  // namespace
}  // namespace kvl::conversion
