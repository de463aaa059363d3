/*
 * Runs the eight factors that read the jockey, trainer, horse and sire statistics files through a
 * table of cases, once with a press's indexes and once with plain scans, and expects the same
 * codes from both. Each case gets its own StatsFixture: the case's fields are laid over the
 * fixture's run, a record is built from that run's key, and unless the file is to be missing it is
 * written behind a record of another key before the factor is evaluated. Two more tests cover a
 * file that cannot be read and a key held by two records.
 */
#include "factors/stats_factors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "factors/stats_fixture.h"

namespace kvl::factors {
namespace {

namespace person = person_stats;
namespace horse = horse_summary;
namespace sire = offspring_stats;

enum class Stats {
  kRecord,    // a record with the run's key
  kOtherKey,  // the file holds only another key's record
  kNoFile,    // the file is missing
};

// Rows fill these members by position, so their order is part of the table. The last two have
// defaults and many rows leave them out; a row that sets runNumber has to spell out present first,
// as "F30 no prize, fifth run" does with kRecord and 5.
struct Case {
  const char* name;
  FactorFunction factor;
  StatsFile file;
  // Laid over the fixture's run before the record is built, so a key set here ends up in the
  // record too.
  std::vector<FieldText> run;
  // Set in the one record that may carry the run's key; its other fields stay blank. Some rows
  // also fill a field the factor must pass over: the F07 rows for tracks 29 and 30 share a dirt
  // rate of 020000 and a jump rate of 012000, and expect "15" and "13".
  std::vector<FieldText> stats;
  Code expected;
  Stats present = Stats::kRecord;
  // The horse file holds this many copies of the run and the last is evaluated. It shows in F30,
  // where a found record without prize money codes by the run number: on the flat run 5 gives "5"
  // and run 25 gives "19", while over jumps run 2 gives "19" and run 3 gives "3".
  std::int32_t runNumber = 1;
};

constexpr records::Field kTrack = ex::kTrackCode;
constexpr records::Field kTurfRate = person::kTurfTop3Rate[2];
constexpr records::Field kDirtRate = person::kDirtTop3Rate[2];
constexpr records::Field kJumpRate = person::kJumpTop3RateCareer;
// An empty Code means the factor failed. That differs from finding no record, which still yields a
// code in most factors, such as "11" for F07 and "0" for F20.
const Code kFails = std::nullopt;

const StatsFile kJockey = StatsFile::kJockey;
const StatsFile kTrainer = StatsFile::kTrainer;
const StatsFile kHorse = StatsFile::kHorse;
const StatsFile kSire = StatsFile::kSire;

// The run's own fields default to a turf track "10" of 1600 m; the keys are
// the fixture's.
const std::vector<Case>& Cases() {
  // The expected rate classes step every 4000: 035999 / 4000 is 8 and 036000 / 4000 is 9, hence
  // "18" and "19" for F07. At 040000 the class is 10, which F07 holds at "19", F19 writes as "110"
  // and F23 in turf band 2 holds at "29". F30 and F20 code the prize per start: 100000 over 20
  // starts and 500000 over 100 are both 5000, and both expect "36".
  static const std::vector<Case> cases = {
      // Jockey: "1" and the rate class on the surface, capped at "19".
      {"F07 turf 035999", Factor07, kJockey, {}, {{kTurfRate, "035999"}}, "18"},
      {"F07 turf 036000", Factor07, kJockey, {}, {{kTurfRate, "036000"}}, "19"},
      {"F07 turf 040000", Factor07, kJockey, {}, {{kTurfRate, "040000"}}, "19"},
      {"F07 track 22 is turf", Factor07, kJockey, {{kTrack, "22"}}, {{kTurfRate, "008000"}, {kDirtRate, "020000"}}, "12"},
      {"F07 track 29 is dirt", Factor07, kJockey, {{kTrack, "29"}}, {{kDirtRate, "020000"}, {kJumpRate, "012000"}}, "15"},
      {"F07 track 30 is jumps", Factor07, kJockey, {{kTrack, "30"}}, {{kDirtRate, "020000"}, {kJumpRate, "012000"}}, "13"},
      {"F07 skip key", Factor07, kJockey, {{ex::kJockeyCode, "00000"}}, {{kTurfRate, "036000"}}, "11"},
      {"F07 not in the file", Factor07, kJockey, {}, {{kTurfRate, "036000"}}, "11", Stats::kOtherKey},
      {"F07 no file", Factor07, kJockey, {}, {}, "11", Stats::kNoFile},
      {"F07 track no number on a match", Factor07, kJockey, {{kTrack, "1x"}}, {}, kFails},
      {"F07 track no number on a skip key", Factor07, kJockey, {{kTrack, "  "}, {ex::kJockeyCode, ""}}, {}, kFails},
      {"F07 track no number, key not found", Factor07, kJockey, {{kTrack, "  "}}, {}, "11", Stats::kOtherKey},
      {"F07 a damaged rate caps by the value of its code", Factor07, kJockey, {}, {{kTurfRate, "-40000"}}, "1-10"},

      // Trainer: dirt up to track 49; classes of 10 and more are "110".
      {"F19 dirt 036000", Factor19, kTrainer, {{kTrack, "27"}}, {{kDirtRate, "036000"}}, "19"},
      {"F19 dirt 040000", Factor19, kTrainer, {{kTrack, "27"}}, {{kDirtRate, "040000"}}, "110"},
      {"F19 dirt 044000", Factor19, kTrainer, {{kTrack, "27"}}, {{kDirtRate, "044000"}}, "110"},
      {"F19 track 49 is dirt", Factor19, kTrainer, {{kTrack, "49"}}, {{kDirtRate, "020000"}}, "15"},
      {"F19 track 50 is jumps", Factor19, kTrainer, {{kTrack, "50"}}, {{kJumpRate, "012000"}}, "13"},
      {"F19 turf", Factor19, kTrainer, {}, {{kTurfRate, "000000"}}, "10"},
      {"F19 not found", Factor19, kTrainer, {}, {{kTurfRate, "036000"}}, "10", Stats::kOtherKey},
      {"F19 skip key", Factor19, kTrainer, {{ex::kTrainerCode, ""}}, {}, "10"},
      {"F19 track no number on a skip key", Factor19, kTrainer, {{kTrack, "ab"}, {ex::kTrainerCode, "00000"}}, {}, kFails},
      {"F19 a damaged rate caps by the value of its code", Factor19, kTrainer, {}, {{kTurfRate, "-08000"}}, "1-2"},

      // Horse's top-3 rate class, no cap.
      {"F08 overall 100000", Factor08, kHorse, {}, {{horse::kTop3RateAll, "100000"}}, "25"},
      {"F08 track 49 overall", Factor08, kHorse, {{kTrack, "49"}}, {{horse::kTop3RateAll, "040000"}}, "10"},
      {"F08 jumps element 6", Factor08, kHorse, {{kTrack, "51"}},
       {{horse::kTop3RateAll, "100000"}, {horse::Top3Rate(6), "020000"}}, "5"},
      {"F08 not found", Factor08, kHorse, {}, {}, "10", Stats::kOtherKey},
      {"F08 skip key", Factor08, kHorse, {{ex::kHorseId, "0000000000"}}, {}, "10"},
      {"F08 track no number on a match", Factor08, kHorse, {{kTrack, "- "}}, {}, kFails},

      // Horse's main prize per start.
      {"F30 flat 100000 over 20 starts", Factor30, kHorse, {},
       {{horse::kCentralStarts, "000020"}, {horse::kFlatMainPrizeTotal, "000100000"}}, "36"},
      {"F30 no prize, fifth run", Factor30, kHorse, {}, {{horse::kCentralStarts, "000020"}}, "5", Stats::kRecord, 5},
      {"F30 no prize, 25th run", Factor30, kHorse, {}, {{horse::kCentralStarts, "000020"}}, "19", Stats::kRecord, 25},
      {"F30 no starts, second run", Factor30, kHorse, {}, {{horse::kFlatMainPrizeTotal, "000100000"}}, "2",
       Stats::kRecord, 2},
      {"F30 per start 1 codes as no prize", Factor30, kHorse, {},
       {{horse::kCentralStarts, "000003"}, {horse::kFlatMainPrizeTotal, "000000003"}}, "3", Stats::kRecord, 3},
      {"F30 per start 0.5, flat: 96", Factor30, kHorse, {},
       {{horse::kCentralStarts, "000002"}, {horse::kFlatMainPrizeTotal, "000000001"}}, "96"},
      {"F30 jumps, no prize, second run", Factor30, kHorse, {{kTrack, "51"}},
       {{horse::kCentralStarts, "000020"}, {horse::kFlatMainPrizeTotal, "000100000"}}, "19", Stats::kRecord, 2},
      {"F30 jumps, no prize, third run", Factor30, kHorse, {{kTrack, "51"}}, {}, "3", Stats::kRecord, 3},
      {"F30 jumps 60 capped at 53", Factor30, kHorse, {{kTrack, "51"}},
       {{horse::kJumpStarts, "000001"}, {horse::kJumpMainPrizeTotal, "001100000"}}, "53"},
      {"F30 jumps 36", Factor30, kHorse, {{kTrack, "51"}},
       {{horse::kJumpStarts, "000020"}, {horse::kJumpMainPrizeTotal, "000100000"}}, "36"},
      {"F30 not found keeps 10", Factor30, kHorse, {{kTrack, "51"}}, {}, "10", Stats::kOtherKey, 2},
      {"F30 skip key keeps 10", Factor30, kHorse, {{ex::kHorseId, ""}}, {}, "10", Stats::kRecord, 2},
      {"F30 track no number, key not found", Factor30, kHorse, {{kTrack, "  "}}, {}, kFails, Stats::kOtherKey},
      {"F30 negative prize", Factor30, kHorse, {},
       {{horse::kCentralStarts, "000020"}, {horse::kFlatMainPrizeTotal, "-00100000"}}, kFails},

      // Sire's offspring's flat earned prize.
      {"F13 000001000", Factor13, kSire, {}, {{sire::kFlatEarnedPrizeTotal, "000001000"}}, "29"},
      {"F13 000000000", Factor13, kSire, {}, {{sire::kFlatEarnedPrizeTotal, "000000000"}}, "00"},
      {"F13 jumps use the flat prize", Factor13, kSire, {{kTrack, "51"}},
       {{sire::kFlatEarnedPrizeTotal, "000001000"}}, "29"},
      {"F13 not found", Factor13, kSire, {}, {}, "00", Stats::kOtherKey},
      {"F13 skip key", Factor13, kSire, {{ex::BlockBreedingNumber(0), "00000000"}}, {}, "00"},
      {"F13 track no number on a match", Factor13, kSire, {{kTrack, "x "}}, {}, kFails},
      {"F13 negative prize", Factor13, kSire, {}, {{sire::kFlatEarnedPrizeTotal, "-00001000"}}, kFails},

      // Sire's offspring on the race's going.
      {"F16 turf going 2", Factor16, kSire, {{ex::kTurfGoingCode, "2"}}, {{sire::Top3Rate(8), "012000"}}, "23"},
      {"F16 turf going 0", Factor16, kSire, {{ex::kTurfGoingCode, "0"}}, {{sire::Top3Rate(7), "000000"}}, "10"},
      {"F16 turf going 1", Factor16, kSire, {{ex::kTurfGoingCode, "1"}}, {{sire::Top3Rate(7), "020000"}}, "15"},
      {"F16 going blank", Factor16, kSire, {}, {{sire::Top3Rate(7), "020000"}}, "10"},
      {"F16 jumps, turf going 3", Factor16, kSire, {{kTrack, "51"}, {ex::kTurfGoingCode, "3"}},
       {{sire::Top3Rate(9), "040000"}, {sire::Top3Rate(17), "020000"}}, "35"},
      {"F16 dirt going 4", Factor16, kSire, {{kTrack, "23"}, {ex::kTurfGoingCode, "1"}, {ex::kDirtGoingCode, "4"}},
       {{sire::Top3Rate(14), "040000"}}, "410"},
      {"F16 not found", Factor16, kSire, {{ex::kTurfGoingCode, "2"}}, {}, "10", Stats::kOtherKey},
      {"F16 track no number on a match", Factor16, kSire, {{kTrack, "?1"}}, {}, kFails},

      // Sire's offspring's main prize per start.
      {"F20 500000 over 100 starts", Factor20, kSire, {},
       {{sire::kCentralStarts, "000100"}, {sire::kFlatMainPrizeTotal, "000500000"}}, "36"},
      {"F20 per start 2", Factor20, kSire, {}, {{sire::kCentralStarts, "000001"}, {sire::kFlatMainPrizeTotal, "000000002"}},
       "25"},
      {"F20 per start 0.5", Factor20, kSire, {},
       {{sire::kCentralStarts, "000002"}, {sire::kFlatMainPrizeTotal, "000000001"}}, "-4"},
      {"F20 per start 1", Factor20, kSire, {}, {{sire::kCentralStarts, "000002"}, {sire::kFlatMainPrizeTotal, "000000002"}},
       "0"},
      {"F20 no starts", Factor20, kSire, {}, {{sire::kFlatMainPrizeTotal, "000500000"}}, "0"},
      {"F20 above 46", Factor20, kSire, {}, {{sire::kCentralStarts, "000001"}, {sire::kFlatMainPrizeTotal, "100000000"}},
       "46"},
      {"F20 track 30 uses the jump fields", Factor20, kSire, {{kTrack, "30"}},
       {{sire::kCentralStarts, "000100"}, {sire::kFlatMainPrizeTotal, "000500000"}, {sire::kJumpStarts, "000001"},
        {sire::kJumpMainPrizeTotal, "000001000"}},
       "29"},
      {"F20 not found", Factor20, kSire, {}, {}, "0", Stats::kOtherKey},
      {"F20 track no number on a skip key", Factor20, kSire, {{kTrack, "  "}, {ex::BlockBreedingNumber(0), ""}}, {},
       kFails},
      {"F20 negative prize", Factor20, kSire, {},
       {{sire::kCentralStarts, "000100"}, {sire::kFlatMainPrizeTotal, "-00500000"}}, kFails},

      // Sire's offspring at the race's distance.
      {"F23 turf 1600 class 0", Factor23, kSire, {}, {{sire::Top3Rate(19), "000000"}}, "10"},
      {"F23 turf 2000 038000", Factor23, kSire, {{ex::kDistance, "2000"}}, {{sire::Top3Rate(20), "038000"}}, "29"},
      {"F23 turf 2000 040000", Factor23, kSire, {{ex::kDistance, "2000"}}, {{sire::Top3Rate(20), "040000"}}, "29"},
      {"F23 turf 2200 is band 2", Factor23, kSire, {{ex::kDistance, "2200"}}, {{sire::Top3Rate(20), "020000"}}, "25"},
      {"F23 turf 2201 is band 3", Factor23, kSire, {{ex::kDistance, "2201"}}, {{sire::Top3Rate(21), "020000"}}, "35"},
      {"F23 negative distance is band 3", Factor23, kSire, {{ex::kDistance, "-100"}}, {{sire::Top3Rate(21), "020000"}},
       "35"},
      {"F23 dirt 1600 010000", Factor23, kSire, {{kTrack, "23"}}, {{sire::Top3Rate(22), "010000"}}, "12"},
      {"F23 track 49 dirt 2400", Factor23, kSire, {{kTrack, "49"}, {ex::kDistance, "2400"}},
       {{sire::Top3Rate(24), "100000"}}, "39"},
      {"F23 jumps element 6", Factor23, kSire, {{kTrack, "51"}, {ex::kDistance, "3000"}},
       {{sire::Top3Rate(6), "010000"}}, "12"},
      {"F23 jumps read no distance", Factor23, kSire, {{kTrack, "51"}, {ex::kDistance, "    "}},
       {{sire::Top3Rate(6), "010000"}}, "12"},
      {"F23 not found", Factor23, kSire, {}, {}, "10", Stats::kOtherKey},
      {"F23 distance no number on turf", Factor23, kSire, {{ex::kDistance, "    "}}, {}, kFails},
      {"F23 track no number on a match", Factor23, kSire, {{kTrack, "2-"}}, {}, kFails},
  };
  return cases;
}

class StatsFactors : public ::testing::TestWithParam<bool> {};

// Runs each TEST_P of the suite twice, with true for look-ups through the indexes and false for
// scans. The lambda puts that word in the test name, where gtest would otherwise put a bare
// number.
INSTANTIATE_TEST_SUITE_P(IndexedAndScanned, StatsFactors, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Indexed" : "Scanned"; });

// Rows with a skip key still get a record in the file under that very key. For "F07 skip key" its
// rate of 036000 would give "19", so the expected "11" shows that the factor does not use it.
TEST_P(StatsFactors, CodeTheRecordOfTheRunsKey) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per row brings an empty folder and unread indexes. With shared indexes, a
    // file read for one row would still answer for the next, whatever had been written since.
    StatsFixture f;
    f.Indexed(GetParam());
    // Has to come before Record, which copies the key out of the run as it stands at that moment.
    for (const FieldText& field : c.run) f.SetRun(field.field, field.text);
    f.AtRun(c.runNumber);
    std::string record = f.Record(c.file);
    for (const FieldText& field : c.stats) Put(record, field.field, field.text);
    // Moves the row's record to a key that no row's run holds. Its statistics stay in place, so in
    // "F07 not in the file" the rate 036000 would show up as "19" if the record were taken by
    // mistake.
    if (c.present == Stats::kOtherKey) Put(record, LayoutOf(c.file).keyField, "99999999999");
    // A record of another key first: the scan goes on past it.
    std::string other = f.Record(c.file);
    Put(other, LayoutOf(c.file).keyField, "88888888888");
    // Both strings are whole records of one length, so joined they form a file of two records with
    // the wanted one second. For kNoFile nothing is written, and the look-up meets a folder
    // without the file.
    if (c.present != Stats::kNoFile) f.WriteStats(c.file, other + record);
    EXPECT_EQ(f.Evaluate(c.factor), c.expected);
    // The current run stays in the buffer.
    EXPECT_EQ(f.context.ExRec, f.run);
  }
}

// A file that cannot be read is an error, unlike a missing one, for which F07 still returns "11"
// in the table above.
TEST_P(StatsFactors, FailWhenTheirFileCannotBeRead) {
  const struct {
    FactorFunction factor;
    StatsFile file;
  } cases[] = {{Factor07, kJockey}, {Factor19, kTrainer}, {Factor08, kHorse}, {Factor30, kHorse},
               {Factor13, kSire},   {Factor16, kSire},    {Factor20, kSire},  {Factor23, kSire}};
  for (const auto& c : cases) {
    SCOPED_TRACE(LayoutOf(c.file).path);
    StatsFixture f;
    f.Indexed(GetParam());
    // A directory under the file's name exists but cannot be read as a file. The fixture's
    // constructor has already made the parent folder, which create_directory needs.
    std::filesystem::create_directory(f.HostPath(c.file));
    EXPECT_EQ(f.Evaluate(c.factor), kFails);
  }
}

// Two records share the run's key and differ in the prize alone. The code must come from the
// first: "29" for 000001000, as in the F13 rows.
TEST_P(StatsFactors, TheFirstRecordOfTheKeyCodesTheRun) {
  StatsFixture f;
  f.Indexed(GetParam());
  f.WriteStats(kSire, f.Record(kSire, {{sire::kFlatEarnedPrizeTotal, "000001000"}}) +
                          f.Record(kSire, {{sire::kFlatEarnedPrizeTotal, "000100000"}}));
  EXPECT_EQ(f.Evaluate(Factor13), "29");
  // The buffer has to hold the first record whole, so the duplicate behind it must not be copied
  // over it.
  EXPECT_EQ(f.context.SireStatsRec, f.Record(kSire, {{sire::kFlatEarnedPrizeTotal, "000001000"}}));
}

}  // namespace
}  // namespace kvl::factors
