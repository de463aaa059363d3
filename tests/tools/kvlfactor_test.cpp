// kvlfactor run as an analyst runs it: the list of definitions, every
// definition on a horse's runs giving what the registry and the live table
// give on a fresh context after the category form's loading, the cells
// escaped and uncut, failures as "-", and the command line's errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "alternatives/fixture.h"
#include "alternatives/registry.h"
#include "category/category_loading.h"
#include "category/category_state.h"
#include "factors/live_factors.h"
#include "formats/horse_summary.h"
#include "formats/item_record.h"
#include "formats/offspring_stats.h"
#include "formats/person_stats.h"
#include "support/fake_host.h"
#include "support/lines.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kvl::alternatives::testing {
namespace {

namespace fs = std::filesystem;
namespace item = formats::item;

using Outcome = kvl::testing::ProgramOutcome;
using kvl::testing::Lines;

Outcome RunKvlfactor(const std::vector<std::string>& args) {
  return kvl::testing::RunProgram(kvl::testing::BuiltProgram("kvlfactor"), args);
}

// The tab-separated cells of one line.
std::vector<std::string> Cells(std::string line) {
  // Empty cells count: \"1\\t\\t\" gives three cells, and a line without tabs gives one.
  std::vector<std::string> cells;
  for (std::size_t at; (at = line.find('\t')) != std::string::npos; line.erase(0, at + 1))
    cells.push_back(line.substr(0, at));
  cells.push_back(line);
  return cells;
}

// Numbers below 10 get a leading zero: 9 gives \"Factor09\", 10 gives \"Factor10\".
std::string LiveName(int p) { return (p < 10 ? "Factor0" : "Factor") + std::to_string(p); }

// A data folder with the expanded folder and the horse's file in it.
// `files`: further files of the data folder, by their path below it.
class HorseFolder {
 public:
  explicit HorseFolder(const std::vector<RunRecord>& runs, const std::map<std::string, std::string>& files = {}) {
    fs::create_directories(Ex());
    std::string bytes;
    for (const RunRecord& run : runs) bytes += run.bytes();
    kvl::testing::WriteBytes(Ex() / "2010101234EX.dat", bytes);
    for (const auto& [path, content] : files) {
      fs::create_directories((dir.path() / "KVLQM7DPROJECT" / path).parent_path());
      kvl::testing::WriteBytes(dir.path() / "KVLQM7DPROJECT" / path, content);
    }
  }
  fs::path Ex() const { return dir.path() / "KVLQM7DPROJECT" / "UMAGOTOEXSETUP"; }
  std::vector<std::string> Args(const std::vector<std::string>& names) const {
    // The runs' own folder as "--drive-c=DIR"; the bad command lines give it apart.
    std::vector<std::string> args = {"--drive-c=" + dir.path().string(), "2010101234"};
    args.insert(args.end(), names.begin(), names.end());
    return args;
  }

  kvl::testing::TempDir dir;
};

TEST(Kvlfactor, ListsEveryMemberThenTheLiveFactorsWithTheirFactorAndWidth) {
  const Outcome r = RunKvlfactor({"--list"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected;
  for (const Member& m : Members())
    expected.push_back(std::string(m.name) + "\t" + std::to_string(m.factor) + "\t" + std::to_string(m.width));
  for (int p = 1; p <= item::kFactorCount; ++p)
    expected.push_back(LiveName(p) + "\t" + std::to_string(p) + "\t" +
                       std::to_string(item::kItemWidths[static_cast<std::size_t>(p - 1)]));
  EXPECT_EQ(Lines(r.out, "\n"), expected);
  EXPECT_EQ(r.err, "");
}

// What the tool should print for a definition on run n: the function on a
// fresh context over a folder of the same horse, after the same loading.
class Oracle {
 public:
  Oracle(const std::vector<RunRecord>& runs, const std::map<std::string, std::string>& files)
      : folder_(runs, files), drive_(folder_.dir.path()), state_(drive_) {
    prep::StepContext step(drive_, host_, [](std::string) {});
    category::LoadCategoryTables(step, state_);
    for (const RunRecord& run : runs) horseFile_ += run.bytes();
    count_ = static_cast<std::int32_t>(runs.size());
  }

  // Each call makes its own context, so nothing one definition leaves behind can reach the next.
  // The run number n counts from 1. The context is filled before ReadExRec, and the function runs
  // last; a definition without a code gives \"-\".
  std::string Cell(factors::FactorFunction function, std::int32_t n) {
    factors::FactorContext c(drive_);
    c.horseFile = horseFile_;
    c.ExRecCount = count_;
    c.ExRecNo = n;
    c.models = &state_.models;
    c.modelIndex = &*state_.modelIndex;
    c.femaleLines = &state_.FemaleLineTable;
    c.ReadExRec(n);
    const Code code = function(c);
    if (!code) return "-";
    std::string cell;
    for (char b : *code) {
      if (b == '\t') cell += "\\t";
      else if (b == '\r') cell += "\\r";
      else if (b == '\n') cell += "\\n";
      else if (b == '\\') cell += "\\\\";
      else cell += b;
    }
    return cell;
  }

 private:
  // Members are built in this order: the folder must exist before the drive is opened on it, and
  // the drive before the state that is given it.
  HorseFolder folder_;
  platform::Drive drive_;
  kvl::testing::FakeHost host_;
  category::CategoryState state_;
  std::string horseFile_;
  std::int32_t count_ = 0;
};

// A horse of many runs of every surface, some of whose jockeys, trainer,
// sire and own summary the statistics files know: what one definition's
// look-ups leave must never reach the next one's cell.
std::vector<RunRecord> ManyRunHorse(int count) {
  const char* tracks[] = {"10", "24", "51", "17", "2x", "23", "12"};
  const char* distances[] = {"1600", "1400", "3110", "2000", "1200"};
  std::vector<RunRecord> runs;
  for (int i = 0; i < count; ++i) {
    const int month = 1 + i % 12, year = 2011 + i / 12;
    const std::string date =
        std::to_string(year) + (month < 10 ? "0" : "") + std::to_string(month) + (i % 2 ? "05" : "19");
    RunRecord run = TypicalRun(date, tracks[i % 7], distances[i % 5]);
    run.Set(ex::kJockeyCode, i % 3 ? "01234" : "05555")
        .Set(ex::kRacecourseCode, i % 4 ? "05" : "09")
        .Set(ex::kArrivalOrder, std::to_string(10 + i % 9))
        .Set(ex::kBodyWeight, std::to_string(470 + i % 11));
    runs.push_back(run);
  }
  return runs;
}

std::map<std::string, std::string> StatisticsFiles() {
  auto record = [](int length, records::Field key, std::string_view id) {
    std::string r(static_cast<std::size_t>(length), ' ');
    r.replace(r.size() - 2, 2, "\r\n");
    for (std::size_t at = static_cast<std::size_t>(key.offset + key.width); at + 6 < r.size() - 2; at += 6)
      r.replace(at, 6, std::to_string(100000 + at % 90000).substr(0, 6));
    r.replace(static_cast<std::size_t>(key.offset), id.size(), id);
    return r;
  };
  namespace person = formats::person_stats;
  namespace summary = formats::horse_summary;
  namespace offspring = formats::offspring_stats;
  return {{"KISHUSEISEI.dat", record(person::kLength, person::kPersonCode, "01234")},
          {"CHOKYOSEISEI.dat", record(person::kLength, person::kPersonCode, "01111")},
          {"OPTION1N/KYOSOBA.dat", record(summary::kLength, summary::kHorseId, "2010101234")},
          {"OPTION1N/STALLION.dat", record(offspring::kLength, offspring::kBreedingNumber, "01234567")}};
}

TEST(Kvlfactor, EvaluatesEveryDefinitionOnEveryRunAsTheRegistryAndTheLiveTableDo) {
  std::vector<std::string> names;
  std::vector<factors::FactorFunction> functions;
  for (const Member& m : Members()) {
    names.emplace_back(m.name);
    functions.push_back(m.function);
  }
  for (int p = 1; p <= item::kFactorCount; ++p) {
    names.push_back(LiveName(p));
    functions.push_back(factors::LiveFactors()[static_cast<std::size_t>(p - 1)]);
  }
  struct Horse {
    const char* what;
    std::vector<RunRecord> runs;
    std::map<std::string, std::string> files;
  };
  const Horse horses[] = {{"three runs, no other input", ThreeRunHorse(), {}},
                          {"many runs and statistics files", ManyRunHorse(40), StatisticsFiles()}};
  for (const Horse& horse : horses) {
    SCOPED_TRACE(horse.what);
    HorseFolder folder(horse.runs, horse.files);
    const Outcome r = RunKvlfactor(folder.Args(names));
    // No model: the loading's one message box.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("QA1SibaTotalData201401N2018.dat"), std::string::npos) << r.err;
    const std::vector<std::string> lines = Lines(r.out, "\n");
    ASSERT_EQ(lines.size(), horse.runs.size()) << r.out;
    Oracle oracle(horse.runs, horse.files);
    int failed = 0;
    for (std::int32_t n = 1; n <= static_cast<std::int32_t>(horse.runs.size()); ++n) {
      const std::vector<std::string> cells = Cells(lines[static_cast<std::size_t>(n - 1)]);
      ASSERT_EQ(cells.size(), names.size() + 1);
      EXPECT_EQ(cells[0], std::to_string(n));
      for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string expected = oracle.Cell(functions[i], n);
        EXPECT_EQ(cells[i + 1], expected) << names[i] << " on run " << n;
        failed += expected == "-";
      }
    }
    // Both kinds of cell are there.
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, static_cast<int>(horse.runs.size() * names.size()));
  }
}

TEST(Kvlfactor, CodesAreUncutWithTheirBlanksAndTheirSeparatorsEscaped) {
  // The day code is the day number, the month and "0"; the meeting code of a
  // jump race is the year and nine blanks, longer than its field; the
  // meeting month fails where the track code is not a number.
  HorseFolder folder({RunRecord().Set({{ex::kTrackCode, "10"}, {ex::kDayNumber, "\t\\"}, {ex::kRaceMonthDay, "\r\n01"}}),
                      RunRecord().Set({{ex::kTrackCode, "52"}, {ex::kRaceYear, "2013"}}),
                      RunRecord().Set({{ex::kTrackCode, "1x"}})});
  const Outcome r = RunKvlfactor(folder.Args({"Factor13DayCode", "Factor01MeetingCode", "Factor01MeetingMonth"}));
  const std::vector<std::string> lines = Lines(r.out, "\n");
  ASSERT_EQ(lines.size(), 3u) << r.err;
  const std::vector<std::vector<std::string>> cells = {Cells(lines[0]), Cells(lines[1]), Cells(lines[2])};
  for (const auto& line : cells) ASSERT_EQ(line.size(), 4u);
  EXPECT_EQ(cells[0][1], "\\t\\\\\\r\\n0");
  EXPECT_EQ(cells[1][2], "2013         ");
  EXPECT_EQ(cells[2][0], "3");
  EXPECT_EQ(cells[2][3], "-");
  EXPECT_NE(cells[2][2], "-");
}

TEST(Kvlfactor, AnEmptyHorseFileGivesNoLinesAndAMissingOneAMessage) {
  HorseFolder folder({});
  Outcome r = RunKvlfactor(folder.Args({"Factor01"}));
  EXPECT_EQ(r.out, "");
  // The loading may report its own missing inputs here, so the test looks for the horse's file
  // name and does not ask for an empty error text.
  EXPECT_EQ(r.err.find("2010101234EX.dat"), std::string::npos) << r.err;

  fs::remove(folder.Ex() / "2010101234EX.dat");
  r = RunKvlfactor(folder.Args({"Factor01"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("2010101234EX.dat"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(folder.Ex() / "2010101234EX.dat")) << "a horse looked at is not created";
}

TEST(Kvlfactor, BadUsageUnknownNamesAndUnusableIdsEvaluateNothing) {
  HorseFolder folder({RunRecord()});
  struct Case {
    std::vector<std::string> args;
    std::string err;  // a part of the message
  };
  const std::vector<Case> cases = {
      {folder.Args({"Factor01", "NoSuchMember"}), "unknown name: NoSuchMember"},
      {folder.Args({"Factor1"}), "unknown name: Factor1"},
      {folder.Args({"Factor31"}), "unknown name: Factor31"},
      {folder.Args({}), "Try 'kvlfactor --help'."},
      {{"--drive-c", folder.dir.path().string(), "../2010101234", "Factor01"}, "../2010101234"},
      {{"--drive-c", folder.dir.path().string(), "a\\b", "Factor01"}, "a\\b"},
      {{"--bogus"}, "Try 'kvlfactor --help'."},
      {{"--drive-c"}, "Try 'kvlfactor --help'."},
      {{"--list", "Factor01"}, "Try 'kvlfactor --help'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const Outcome r = RunKvlfactor(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(folder.dir.path() / "KVLQM7DPROJECT" / ".kvl.lock")) << "no step ran";

  const Outcome help = RunKvlfactor({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: kvlfactor", 0), 0u) << help.out;
}

}  // namespace
}  // namespace kvl::alternatives::testing
