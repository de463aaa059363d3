#include "conversion/split_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "conversion/main_form.h"
#include "fixture.h"
#include "platform/convert.h"
#include "records/se.h"
#include "records/sk.h"
#include "support/thread_count.h"

namespace kvl::conversion {
namespace {

namespace se = records::se;
namespace sk = records::sk;
using testing::DataFolder;
using testing::Digits;
using testing::RecordBuilder;
using testing::Text;

// An entry record; `marker` (in the horse name) tells the records apart.
struct Entry {
  std::string marker;
  std::string horse = "2019100001";
  std::string made = "20230101";
  std::string day = "0105";
  std::string race = "11";
  std::string number = "01";
  std::string jockey = "00001";
  std::string course = "05";

  operator std::string() const {  // NOLINT: reads like a record
    return RecordBuilder(se::kLength)
        .Set(se::kDataKind, "7")
        .Set(se::kMadeDate, made)
        .Set(se::kRaceYear, "2023")
        .Set(se::kRaceMonthDay, day)
        .Set(se::kRacecourseCode, course)
        .Set(se::kRaceNumber, race)
        .Set(se::kHorseNumber, number)
        .Set(se::kHorseId, horse)
        .Set(se::kHorseName, marker)
        .Set(se::kJockeyCode, jockey);
  }
};

std::string Offspring(std::string_view marker, std::string_view dam, std::string_view horse,
                      std::string_view made = "20230101") {
  return RecordBuilder(sk::kLength)
      .Set(sk::kDataKind, "1")
      .Set(sk::kMadeDate, made)
      .Set(sk::kHorseId, horse)
      .Set(sk::kBirthplace, marker)
      .Set(sk::kDamNumber, dam);
}

std::string IdList(const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) text += "\"" + id + "\"\r\n";
  return text;
}

// The markers of a file's records, in file order.
std::vector<std::string> Markers(const DataFolder& data, std::string_view file, int length, records::Field marker) {
  std::vector<std::string> out;
  for (const std::string& r : data.ReadRecords(file, length)) {
    std::string m = r.substr(static_cast<std::size_t>(marker.offset), static_cast<std::size_t>(marker.width));
    m.erase(m.find_last_not_of(' ') + 1);
    out.push_back(m);
  }
  return out;
}

using Names = std::vector<std::string>;

std::vector<std::string> HorseFile(const DataFolder& data, std::string_view horse) {
  return Markers(data, "UMAGOTOSETUP/" + std::string(horse) + ".dat", se::kLength, se::kHorseName);
}

// Entries arrive out of order: a newer or equally new version replaces the
// stored one in place, an older one is added at the end; an unlisted horse
// gets no file.
TEST(HorseSplit, ReplacesNewerVersionsInPlaceAndAddsOlderOnesAtTheEnd) {
  DataFolder data{"UMAGOTOSETUP"};
  data.WriteFile("KETTONUM20200101.dat", IdList({"2019100001", "2019100002"}));
  data.WriteRecords("SE20200101NEW.dat", {
                                             Entry{.marker = "a", .day = "0112"},
                                             Entry{.marker = "b", .day = "0105"},
                                             Entry{.marker = "x", .horse = "2019100002", .number = "02"},
                                             Entry{.marker = "c", .made = "20230110", .day = "0112"},
                                             Entry{.marker = "d", .made = "20221231", .day = "0105"},
                                             Entry{.marker = "e", .made = "20230110", .day = "0112"},
                                             Entry{.marker = "u", .horse = "2019100009"},
                                         });
  data.Run(HorseSplitStep);
  EXPECT_EQ(HorseFile(data, "2019100001"), (Names{"e", "b", "d"}));
  EXPECT_EQ(HorseFile(data, "2019100002"), (Names{"x"}));
  EXPECT_FALSE(data.Exists("UMAGOTOSETUP/2019100009.dat"));
  EXPECT_EQ(data.status(), "SE/UM 終わり  7");
  // Once per identifier and once per source record.
  EXPECT_EQ(data.host().eventsProcessed, 2 + 7);
  EXPECT_TRUE(data.host().messages.empty());
  EXPECT_EQ(data.form().RecordCount, 0);
}

// A horse listed twice gets each record once; a listed horse without entries
// ends with an empty file; a file of an unlisted horse is left alone.
TEST(HorseSplit, ListedTwiceOrWithoutEntries) {
  DataFolder data{"UMAGOTOSETUP"};
  data.WriteFile("KETTONUM20200101.dat", IdList({"2019100001", "2019100002", "2019100001"}));
  data.WriteRecords("SE20200101NEW.dat", {Entry{.marker = "a"}, Entry{.marker = "b", .race = "12"}});
  data.WriteFile("UMAGOTOSETUP/2019100002.dat", std::string(Entry{.marker = "old"}));
  data.WriteFile("UMAGOTOSETUP/2019100003.dat", "kept");
  data.Run(HorseSplitStep);
  EXPECT_EQ(HorseFile(data, "2019100001"), (Names{"a", "b"}));
  EXPECT_TRUE(data.Exists("UMAGOTOSETUP/2019100002.dat"));
  EXPECT_EQ(data.ReadFile("UMAGOTOSETUP/2019100002.dat"), "");
  EXPECT_EQ(data.ReadFile("UMAGOTOSETUP/2019100003.dat"), "kept");
}

// Beyond the old limit of 200 stored records per file nothing is dropped.
TEST(HorseSplit, MoreThanTwoHundredEntriesOfOneHorse) {
  DataFolder data{"UMAGOTOSETUP"};
  data.WriteFile("KETTONUM20200101.dat", IdList({"2019100001"}));
  std::vector<std::string> source;
  Names expected;
  for (int i = 0; i < 250; ++i) {
    const std::string marker = std::to_string(i);
    source.push_back(Entry{.marker = marker, .day = Digits(100 + i / 12, 4), .race = Digits(i % 12 + 1, 2)});
    expected.push_back(marker);
  }
  data.WriteRecords("SE20200101NEW.dat", source);
  data.Run(HorseSplitStep);
  EXPECT_EQ(HorseFile(data, "2019100001"), expected);
}

// The racecourse is not part of a ride's entry: a ride of the same day, race
// number, horse number and jockey elsewhere replaces the stored one.
TEST(JockeySplit, RacecourseIsNotPartOfTheEntry) {
  DataFolder data{"KISHUGOTOSETUP"};
  data.WriteFile("KISHUNUM20200101.dat", IdList({"00001"}));
  data.WriteRecords("SE20200101NEW.dat", {
                                             Entry{.marker = "a", .horse = "2019100001", .course = "05"},
                                             Entry{.marker = "b", .horse = "2019100002", .course = "06"},
                                             Entry{.marker = "c", .horse = "2019100003", .number = "02"},
                                         });
  data.Run(JockeySplitStep);
  EXPECT_EQ(Markers(data, "KISHUGOTOSETUP/00001.dat", se::kLength, se::kHorseName), (Names{"b", "c"}));
  EXPECT_EQ(data.status(), "SE/KS 終わり  3");
}

// The old limit of 5000 listed jockeys: the last of 5001 still gets its rides.
TEST(JockeySplit, MoreThanFiveThousandJockeys) {
  DataFolder data{"KISHUGOTOSETUP"};
  std::vector<std::string> codes;
  for (int i = 1; i <= 5001; ++i) codes.push_back(Digits(i, 5));
  data.WriteFile("KISHUNUM20200101.dat", IdList(codes));
  data.WriteRecords("SE20200101NEW.dat", {Entry{.marker = "first", .jockey = "00001"},
                                          Entry{.marker = "last", .number = "02", .jockey = "05001"}});
  data.Run(JockeySplitStep);
  EXPECT_EQ(Markers(data, "KISHUGOTOSETUP/05001.dat", se::kLength, se::kHorseName), (Names{"last"}));
  EXPECT_EQ(Markers(data, "KISHUGOTOSETUP/00001.dat", se::kLength, se::kHorseName), (Names{"first"}));
  EXPECT_EQ(data.ReadFile("KISHUGOTOSETUP/02500.dat"), "");
  EXPECT_EQ(data.host().eventsProcessed, 5001 + 2);
}

// Offspring go to their dam's file, keyed by the offspring's horse id; the
// window system works once per offspring record only.
TEST(DamSplit, OffspringByDam) {
  DataFolder data{"HAHAHAN"};
  data.WriteFile("HAHAHANNUM20200101.dat", IdList({"10100001", "10100002"}));
  std::vector<std::string> source = {
      Offspring("a", "10100001", "2019100001"),
      Offspring("b", "10100002", "2019100002"),
      Offspring("c", "10100001", "2019100003"),
      Offspring("a2", "10100001", "2019100001", "20230201"),
      Offspring("o", "10100009", "2019100004"),
  };
  // More than the old 200 offspring of one dam.
  Names many;
  for (int i = 0; i < 201; ++i) {
    many.push_back("m" + std::to_string(i));
    source.push_back(Offspring(many.back(), "10100002", Digits(2020000000LL + i, 10)));
  }
  data.WriteRecords("SK20200101NEW.dat", source);
  data.Run(DamSplitStep);
  EXPECT_EQ(Markers(data, "HAHAHAN/10100001.dat", sk::kLength, sk::kBirthplace), (Names{"a2", "c"}));
  Names second = {"b"};
  second.insert(second.end(), many.begin(), many.end());
  EXPECT_EQ(Markers(data, "HAHAHAN/10100002.dat", sk::kLength, sk::kBirthplace), second);
  EXPECT_FALSE(data.Exists("HAHAHAN/10100009.dat"));
  EXPECT_EQ(data.status(), "SK/HN 終わり  206");
  EXPECT_EQ(data.host().eventsProcessed, 206);
}

// A creation date that is not a number makes the stored record count as
// older, but only a record of the same entry replaces it.
TEST(SplitStep, CreationDateThatIsNotANumber) {
  DataFolder data{"UMAGOTOSETUP"};
  data.WriteFile("KETTONUM20200101.dat", IdList({"2019100001"}));
  data.WriteRecords("SE20200101NEW.dat", {
                                             Entry{.marker = "a", .made = "2023XX01", .day = "0105"},
                                             Entry{.marker = "b", .made = "20230101", .day = "0112"},
                                             Entry{.marker = "c", .made = "20230101", .day = "0105"},
                                             Entry{.marker = "d", .made = "", .day = "0112"},
                                             Entry{.marker = "e", .made = "ABCDEFGH", .day = "0119"},
                                         });
  data.Run(HorseSplitStep);
  EXPECT_EQ(HorseFile(data, "2019100001"), (Names{"c", "d", "e"}));
}

// An identifier that cannot be a file name: its records go nowhere, nothing
// outside the folder is touched, and the step says so.
TEST(SplitStep, UnsafeIdentifierSkipsThatEntity) {
  DataFolder data{"UMAGOTOSETUP"};
  for (const std::string unsafe : {"../../evil", "..\\..\\evil"}) {
    data.host().messages.clear();
    data.WriteFile("KETTONUM20200101.dat", IdList({unsafe, "2019100001"}));
    data.WriteRecords("SE20200101NEW.dat", {Entry{.marker = "bad", .horse = unsafe}, Entry{.marker = "good"}});
    data.Run(HorseSplitStep);
    EXPECT_EQ(HorseFile(data, "2019100001"), (Names{"good"}));
    ASSERT_EQ(data.host().messages.size(), 1u) << unsafe;
    EXPECT_NE(data.host().messages[0].find("evil"), std::string::npos);
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(data.folder().parent_path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"2019100001.dat", "KETTONUM20200101.dat", "KVLQM7DPROJECT",
                                             "SE20200101NEW.dat", "UMAGOTOSETUP"}));
}

// Without a list no entity file is touched and the source is still counted;
// without a source the listed files are emptied and the count is 0.
TEST(SplitStep, MissingListOrSource) {
  DataFolder data{"UMAGOTOSETUP"};
  data.WriteRecords("SE20200101NEW.dat", {Entry{.marker = "a"}, Entry{.marker = "b", .race = "01"}});
  data.WriteFile("UMAGOTOSETUP/2019100001.dat", "old");
  data.Run(HorseSplitStep);
  EXPECT_EQ(data.ReadFile("UMAGOTOSETUP/2019100001.dat"), "old");
  EXPECT_EQ(data.status(), "SE/UM 終わり  2");

  std::filesystem::remove(data.Path("SE20200101NEW.dat"));
  data.WriteFile("KETTONUM20200101.dat", IdList({"2019100001"}));
  data.Run(HorseSplitStep);
  EXPECT_EQ(data.ReadFile("UMAGOTOSETUP/2019100001.dat"), "");
  EXPECT_TRUE(data.Exists("SE20200101NEW.dat"));
  EXPECT_EQ(data.status(), "SE/UM 終わり  0");
  EXPECT_TRUE(data.host().messages.empty());
}

// File names match without regard to case: of identifiers that differ only
// in case, the first listed keeps the file, with its own records only; a
// later one gets no file and is reported, in each of the three splits.
struct CaseVariantCase {
  void (*step)(prep::StepContext&, FormStorage&);
  std::string idList, sourceFile, folder;
  std::string upper, lower;
  std::vector<std::string> source;  // markers "upper" and "lower"
  int recordLength;
  records::Field marker;
  const char* undone;
};

TEST(SplitStep, ALaterIdentifierDifferingInCaseGetsNoFileAndIsReported) {
  const CaseVariantCase cases[] = {
      {HorseSplitStep, "KETTONUM20200101.dat", "SE20200101NEW.dat", "UMAGOTOSETUP", "AB00000001", "ab00000001",
       {Entry{.marker = "upper", .horse = "AB00000001"}, Entry{.marker = "lower", .horse = "ab00000001", .race = "12"}},
       se::kLength, se::kHorseName, "この馬の出走ファイルは書かれていません"},
      {JockeySplitStep, "KISHUNUM20200101.dat", "SE20200101NEW.dat", "KISHUGOTOSETUP", "0000A", "0000a",
       {Entry{.marker = "upper", .jockey = "0000A"}, Entry{.marker = "lower", .race = "12", .jockey = "0000a"}},
       se::kLength, se::kHorseName, "この騎手の騎乗ファイルは書かれていません"},
      {DamSplitStep, "HAHAHANNUM20200101.dat", "SK20200101NEW.dat", "HAHAHAN", "1010000C", "1010000c",
       {Offspring("upper", "1010000C", "2019100001"), Offspring("lower", "1010000c", "2019100002")}, sk::kLength,
       sk::kBirthplace, "この母の産駒ファイルは書かれていません"},
  };
  for (const CaseVariantCase& c : cases) {
    SCOPED_TRACE(c.folder);
    DataFolder data{c.folder};
    // Listed again after the variant: still the first identifier's file.
    data.WriteFile(c.idList, IdList({c.upper, c.lower, c.upper}));
    data.WriteRecords(c.sourceFile, c.source);
    data.Run(c.step);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(data.Path(c.folder)))
      names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{c.upper + ".dat"}));
    EXPECT_EQ(Markers(data, c.folder + "/" + c.upper + ".dat", c.recordLength, c.marker), (Names{"upper"}));
    ASSERT_EQ(data.host().messages.size(), 1u);
    const std::string line = "同じファイル名になります: " + c.lower + "（" + c.upper + " と同じ）。" + c.undone;
    EXPECT_NE(data.host().messages[0].find(line), std::string::npos) << data.host().messages[0];
    EXPECT_EQ(data.host().messages[0].find('\n'), std::string::npos) << data.host().messages[0];
  }
}

// The insertion as the step describes it, one record at a time: every record
// compared with every listed identifier, the entity file read back for each
// insertion. Files are held by their case-folded names, each by the first
// identifier listed with that name.
struct ReferenceFile {
  std::string name;
  std::vector<std::string> records;
};

std::string Fold(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void InsertOrReplace(const SplitRow& row, std::vector<std::string>& file, const std::string& record) {
  auto keyOf = [&](const std::string& r) {
    std::string key = Text(r, row.madeDate);
    for (const records::Field& f : row.entry) key += Text(r, f);
    return key;
  };
  if (file.empty()) {
    file.push_back(record);
    return;
  }
  std::vector<std::string> storedKeys;
  for (const std::string& stored : file) storedKeys.push_back(keyOf(stored));
  const std::string key = keyOf(record);
  std::size_t found = 0;
  for (std::size_t j = 0; j < storedKeys.size(); ++j) {
    if (storedKeys[j].substr(8) != key.substr(8)) continue;
    const auto made = platform::ToInt32(key.substr(0, 8));
    const auto stored = platform::ToInt32(storedKeys[j].substr(0, 8));
    if (!made || !stored || *made >= *stored) {
      found = j + 1;
      break;
    }
  }
  if (found == 0) {
    file.push_back(record);
  } else {
    file[found - 1] = record;
  }
}

std::map<std::string, ReferenceFile> ReferenceSplit(const SplitRow& row, const std::vector<std::string>& ids,
                                                    const std::vector<std::string>& source) {
  std::map<std::string, ReferenceFile> files;
  for (const std::string& id : ids) files.try_emplace(Fold(id), ReferenceFile{id, {}});
  for (const std::string& record : source)
    for (const std::string& id : ids)
      if (id == Text(record, row.entity) && files[Fold(id)].name == id)
        InsertOrReplace(row, files[Fold(id)].records, record);
  return files;
}

struct RandomCase {
  const SplitRow* row;
  void (*step)(prep::StepContext&, FormStorage&);
  // The same with batches of a few records, a file's records in several.
  void (*smallBatches)(prep::StepContext&, FormStorage&);
  std::string idList, sourceFile, folder;
  records::Field marker;
  std::vector<std::string> entities;  // the last is never listed
};

TEST(SplitStep, MatchesInsertingOneRecordAtATime) {
  const RandomCase cases[] = {
      {&kHorseSplit, HorseSplitStep,
       [](prep::StepContext& c, FormStorage&) { RunSplit(c, kHorseSplit, 3 * se::kLength); },
       "KETTONUM20200101.dat", "SE20200101NEW.dat", "UMAGOTOSETUP", se::kHorseName,
       {"2019100001", "2019100002", "2019100003", "AB00000004", "ab00000004", "2019100009"}},
      {&kJockeySplit, JockeySplitStep,
       [](prep::StepContext& c, FormStorage&) { RunSplit(c, kJockeySplit, 2 * se::kLength); },
       "KISHUNUM20200101.dat", "SE20200101NEW.dat", "KISHUGOTOSETUP",
       se::kHorseName, {"00001", "00002", "0000A", "0000a", "00009"}},
      {&kDamSplit, DamSplitStep, [](prep::StepContext& c, FormStorage&) { RunSplit(c, kDamSplit, 5 * sk::kLength); },
       "HAHAHANNUM20200101.dat", "SK20200101NEW.dat", "HAHAHAN", sk::kBirthplace,
       {"10100001", "10100002", "1010000C", "1010000c", "10100009"}},
  };
  const char* dates[] = {"20230101", "20230102", "20230103", "2023010X", ""};
  for (const RandomCase& c : cases) {
    for (unsigned seed = 1; seed <= 25; ++seed) {
      SCOPED_TRACE(std::string(c.row->caption) + " seed " + std::to_string(seed));
      std::mt19937 rng(seed);
      auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
      std::vector<std::string> ids;
      for (std::size_t n = 1 + pick(7); n > 0; --n) ids.push_back(c.entities[pick(c.entities.size() - 1)]);
      auto randomSource = [&] {
        std::vector<std::string> source;
        for (int i = 0, n = 20 + static_cast<int>(pick(200)); i < n; ++i) {
          RecordBuilder r(c.row->recordLength);
          for (const records::Field& f : c.row->entry) r.Set(f, Digits(1 + static_cast<long long>(pick(2)), f.width));
          r.Set(c.row->madeDate, dates[pick(std::size(dates))]);
          r.Set(c.row->entity, c.entities[pick(c.entities.size())]);
          r.Set(c.marker, std::to_string(i));
          source.push_back(r);
        }
        return source;
      };

      DataFolder data{c.folder};
      data.WriteFile(c.idList, IdList(ids));
      // Then again over the files of the first run, from another source.
      for (auto step : {c.step, c.smallBatches}) {
        const std::vector<std::string> source = randomSource();
        data.WriteRecords(c.sourceFile, source);
        data.Run(step);

        const auto expected = ReferenceSplit(*c.row, ids, source);
        std::size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(data.Path(c.folder))) {
          (void)e;
          ++files;
        }
        EXPECT_EQ(files, expected.size());
        for (const auto& [folded, file] : expected) {
          std::string bytes;
          for (const std::string& r : file.records) bytes += r;
          EXPECT_EQ(data.ReadFile(c.folder + "/" + file.name + ".dat"), bytes) << file.name;
        }
      }
    }
  }
}

// A source of many megabytes, read in several parts, whose records of one
// batch lie far apart: every record lands in its file, in source order, on
// any number of threads. No entry repeats, so each file is its entity's
// records as they come.
TEST(JockeySplit, ASourceOfManyMegabytesInSmallBatches) {
  const std::vector<std::string> jockeys = {"00001", "00002", "00003", "00009"};  // the last is not listed
  std::mt19937 rng(7);
  std::vector<std::string> source;
  std::map<std::string, std::string> expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string& jockey = jockeys[rng() % jockeys.size()];
    const std::string record = RecordBuilder(se::kLength)
                                   .Set(se::kRaceYear, Digits(2000 + i / 5000, 4))
                                   .Set(se::kRaceMonthDay, Digits(i % 5000, 4))
                                   .Set(se::kJockeyCode, jockey)
                                   .Set(se::kHorseName, std::to_string(i));
    source.push_back(record);
    if (jockey != "00009") expected[jockey] += record;
  }
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const kvl::testing::ThreadCount count(threads);
    DataFolder data{"KISHUGOTOSETUP"};
    data.WriteFile("KISHUNUM20200101.dat", IdList({"00001", "00002", "00003"}));
    data.WriteRecords("SE20200101NEW.dat", source);
    data.Run([](prep::StepContext& c, FormStorage&) { RunSplit(c, kJockeySplit, 3000 * se::kLength); });
    for (const auto& [jockey, bytes] : expected)
      EXPECT_TRUE(data.ReadFile("KISHUGOTOSETUP/" + jockey + ".dat") == bytes) << jockey;
    EXPECT_TRUE(data.host().messages.empty());
  }
}

// The buttons run the steps; a missing folder is named by the form.
TEST(SplitStep, ThroughTheMainForm) {
  DataFolder data{"KISHUGOTOSETUP", "HAHAHAN"};
  data.WriteFile("KETTONUM20200101.dat", IdList({"2019100001"}));
  data.WriteFile("KISHUNUM20200101.dat", IdList({"00001"}));
  data.WriteFile("HAHAHANNUM20200101.dat", IdList({"10100001"}));
  data.WriteRecords("SE20200101NEW.dat", {Entry{.marker = "a"}});
  data.WriteRecords("SK20200101NEW.dat", {Offspring("o", "10100001", "2019100001")});
  FormKVLQM7DPROJECTSETUP2019 form(data.host(), data.drive());

  form.Command15.Click();
  EXPECT_EQ(form.Text1.text(), "SE/KS 終わり  1");
  EXPECT_EQ(Markers(data, "KISHUGOTOSETUP/00001.dat", se::kLength, se::kHorseName), (Names{"a"}));
  form.Command11.Click();
  EXPECT_EQ(form.Text1.text(), "SK/HN 終わり  1");
  EXPECT_EQ(Markers(data, "HAHAHAN/10100001.dat", sk::kLength, sk::kBirthplace), (Names{"o"}));
  EXPECT_TRUE(data.host().messages.empty());

  form.Command6.Click();
  EXPECT_EQ(form.Text1.text(), "SE/UM 終わり  1");
  ASSERT_EQ(data.host().messages.size(), 1u);
  EXPECT_NE(data.host().messages[0].find("UMAGOTOSETUP"), std::string::npos);
}

}  // namespace
}  // namespace kvl::conversion
