#include "category/factor_setup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "alternatives/registry.h"
#include "category/category_fixture.h"
#include "factors/model.h"
#include "factors/model_factors.h"
#include "factors/speeds.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "support/thread_count.h"
#include "support/tree_bytes.h"

namespace kvl::category {
namespace {

namespace ex = formats::ex;
namespace item = formats::item;

using factors::Code;
using factors::FactorContext;
using formats::Surface;
using testing::CategoryFolder;
using testing::ExRun;
using testing::IdList;
using testing::Text;

// Item01 names the run by its month and day, so a test sees which runs
// were kept.
Code RunLabel(FactorContext& c) {
  // The run has to be read before one of its fields can be taken, as Ex is given only the field
  // and not the run.
  c.ReadExRec(c.ExRecNo);
  return std::string(c.Ex(formats::ex::kRaceMonthDay));
}
Code Fixed(FactorContext&) { return "x"; }
// An empty result means that the factor failed. Runs 1 and 3 give "1" and "3", while run 2 fails,
// so a value kept from an earlier run can be told from a new one.
Code FailsOnEvenRuns(FactorContext& c) {
  if (c.ExRecNo % 2 == 0) return std::nullopt;
  return platform::DecimalText(c.ExRecNo);
}
Code Fails(FactorContext&) { return std::nullopt; }

// The table counts from 0 and the item fields from 1: entry 0 fills ItemField(1), and entry 4
// fills ItemField(5).
factors::FactorTable Stubs() {
  factors::FactorTable t;
  t.fill(Fixed);
  t[0] = RunLabel;
  return t;
}

std::vector<std::string> Labels(const std::vector<std::string>& items) {
  std::vector<std::string> labels;
  for (const std::string& r : items) labels.push_back(Text(r, item::ItemField(1)).substr(0, 4));
  return labels;
}

// One run and whether the set-up should keep it. The changes are laid over the run that ExRun
// builds by default, so a case without changes tests that default with its own date.
struct Case {
  const char* label;  // the run's month and day
  std::vector<testing::FieldText> changes;
  bool kept;
};

void ExpectKept(Surface surface, const char* file, const std::vector<Case>& cases) {
  CategoryFolder data;
  std::vector<std::string> runs, expected;
  for (const Case& c : cases) {
    std::string r = ExRun({{ex::kRaceMonthDay, c.label}});
    for (const auto& f : c.changes) testing::Put(r, f.field, f.text);
    runs.push_back(r);
    if (c.kept) expected.push_back(c.label);
  }
  data.Horse("2010100001", runs);
  const std::string surfaceName = std::string(file);
  data.Write(surfaceName + "201401N.dat", IdList({"2010100001"}));
  prep::StepContext context = data.Context();
  RunFactorSetup(context, data.state, surface, Stubs());
  EXPECT_EQ(Labels(data.Items(file)), expected);
  EXPECT_TRUE(data.host.messages.empty()) << data.host.messages.front();
}

TEST(FactorSetup, TurfTestsKeepRunsAtTheirEdges) {
  ExpectKept(Surface::kTurf, "SIBA",
             {
                 {"0105", {}, true},
                 {"1231", {{ex::kRaceYear, "2013"}}, false},
                 {"0101", {}, true},
                 {"0103", {{ex::kTimeDifference, "+059"}}, true},
                 {"0104", {{ex::kTimeDifference, "+060"}}, false},
                 {"0106", {{ex::kTimeDifference, "-059"}}, true},  // the sign is not looked at
                 {"0107", {{ex::kTimeDifference, "-060"}}, false},
                 {"0108", {{ex::kFinishTime, "    "}}, false},
                 {"0109", {{ex::kFinishTime, "0000"}}, false},
                 {"0110", {{ex::kRacecourseCode, "11"}}, false},
                 {"0111", {{ex::kRacecourseCode, "00"}}, false},
                 {"0112", {{ex::kRacecourseCode, "10"}}, true},
                 {"0113", {{ex::kRacecourseCode, "1 "}}, false},
                 {"0114", {{ex::kTrackCode, "22"}}, true},
                 {"0115", {{ex::kTrackCode, "23"}}, false},
                 // Kept on purpose: a whole-race speed or a month that cannot
                 // be computed passes the date test whatever the date.
                 {"1202", {{ex::kRaceYear, "2013"}, {ex::kDistance, "16x0"}}, true},
                 {"0116", {{ex::kRaceYear, "20a3"}}, true},
             });
}

TEST(FactorSetup, DirtAndJumpsHaveTheirOwnTrackCodesAndLimits) {
  ExpectKept(Surface::kDirt, "DIRT",
             {
                 {"0101", {{ex::kTrackCode, "23"}}, true},
                 {"0102", {{ex::kTrackCode, "29"}}, true},
                 {"0103", {{ex::kTrackCode, "30"}}, false},
                 {"0104", {{ex::kTrackCode, "22"}}, false},
                 {"0105", {{ex::kTrackCode, "24"}, {ex::kTimeDifference, "+069"}}, true},
                 {"0106", {{ex::kTrackCode, "24"}, {ex::kTimeDifference, "+070"}}, false},
             });
  ExpectKept(Surface::kJumps, "SHOG",
             {
                 {"0101", {{ex::kTrackCode, "51"}}, true},
                 {"0102", {{ex::kTrackCode, "59"}}, true},
                 {"0103", {{ex::kTrackCode, "60"}}, false},
                 {"0104", {{ex::kTrackCode, "50"}}, false},
                 {"0105", {{ex::kTrackCode, "55"}, {ex::kTimeDifference, "+099"}}, true},
                 {"0106", {{ex::kTrackCode, "55"}, {ex::kTimeDifference, "+100"}}, false},
             });
}

TEST(FactorSetup, ATrackCodeThatIsNotANumberIsJudgedByTheLastOneThatWas) {
  // The first record's blank code meets the press's starting value 0.
  for (const auto surface : {Surface::kTurf, Surface::kDirt}) {
    SCOPED_TRACE(surface == Surface::kTurf ? "turf" : "dirt");
    CategoryFolder data;
    data.Horse("2010100001", {ExRun({{ex::kRaceMonthDay, "0101"}, {ex::kTrackCode, "  "}}),
                              ExRun({{ex::kRaceMonthDay, "0102"}, {ex::kTrackCode, "23"}}),
                              ExRun({{ex::kRaceMonthDay, "0103"}, {ex::kTrackCode, "x "}})});
    const char* file = surface == Surface::kTurf ? "SIBA" : "DIRT";
    data.Write(std::string(file) + "201401N.dat", IdList({"2010100001"}));
    const std::vector<std::string> expected = surface == Surface::kTurf ? std::vector<std::string>{"0101"}
                                                                              : std::vector<std::string>{"0102", "0103"};
    for (int press = 1; press <= 2; ++press) {
      SCOPED_TRACE(press);
      prep::StepContext context = data.Context();
      RunFactorSetup(context, data.state, surface, Stubs());
      EXPECT_EQ(Labels(data.Items(file)), expected);
    }
  }
}

TEST(FactorSetup, AFailingSpeedOrFactorLeavesItsFieldAsItWasAndTheRecordIsWritten) {
  CategoryFolder data;
  data.Horse("2010100001", {ExRun({{ex::kRaceMonthDay, "0101"}}),
                            ExRun({{ex::kRaceMonthDay, "0102"}, {ex::kHorseLast3FurlongTime, "3x5"}}),
                            ExRun({{ex::kRaceMonthDay, "0103"}, {ex::kHorseLast3FurlongTime, "310"}})});
  data.Write("SIBA201401N.dat", IdList({"2010100001"}));
  factors::FactorTable table = Stubs();
  table[4] = FailsOnEvenRuns;
  table[5] = Fails;
  prep::StepContext context = data.Context();
  RunFactorSetup(context, data.state, Surface::kTurf, table);
  const std::vector<std::string> items = data.Items("SIBA");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(Text(items[0], item::kAgariTarget), "6260869");
  EXPECT_EQ(Text(items[1], item::kAgariTarget), "6260869");  // the earlier run's
  EXPECT_EQ(Text(items[2], item::kAgariTarget), "6967742");
  EXPECT_EQ(Text(items[0], item::ItemField(5)), "1    ");
  EXPECT_EQ(Text(items[1], item::ItemField(5)), "1    ");
  EXPECT_EQ(Text(items[2], item::ItemField(5)), "3    ");
  // Never filled: the buffer's NUL bytes of a new form.
  EXPECT_EQ(Text(items[2], item::ItemField(6)), std::string(6, '\0'));
  EXPECT_EQ(Text(items[2], item::kRecordEnd), "\r\n");
  EXPECT_EQ(data.status, "芝終わり");

  // A second press starts from the buffer as the first left it.
  data.Horse("2010100001", {ExRun({{ex::kRaceMonthDay, "0104"}, {ex::kHorseLast3FurlongTime, "3x5"}})});
  RunFactorSetup(context, data.state, Surface::kTurf, table);
  const std::vector<std::string> again = data.Items("SIBA");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(Text(again[0], item::kAgariTarget), "6967742");
  EXPECT_EQ(Text(again[0], item::ItemField(5)), "1    ");
}

TEST(FactorSetup, HorsesThatCannotBeReadContributeNothingAndAreNamedOnce) {
  CategoryFolder data;
  data.Horse("2010100001", {ExRun({{ex::kRaceMonthDay, "0101"}})});
  data.Horse("A000000001", {ExRun({{ex::kRaceMonthDay, "0102"}})});
  std::filesystem::create_directories(data.Path("UMAGOTOEXSETUP/2010100007EX.dat"));  // cannot be read
  data.Write("SIBA201401N.dat", IdList({"2010100001", "../x", "A000000001", "2010100007", "a000000001",
                                        "2010100009", "2010100001"}));
  prep::StepContext context = data.Context();
  RunFactorSetup(context, data.state, Surface::kTurf, Stubs());
  // The horse listed twice gives its runs twice; no horse repeats the one before.
  EXPECT_EQ(Labels(data.Items("SIBA")), (std::vector<std::string>{"0101", "0102", "0101"}));
  ASSERT_EQ(data.host.messages.size(), 1u);
  const std::string& m = data.host.messages[0];
  EXPECT_NE(m.find(platform::UnusableName("../x")), std::string::npos) << m;
  EXPECT_NE(m.find(platform::SameFileName("a000000001", "A000000001")), std::string::npos) << m;
  EXPECT_NE(m.find("2010100007EX.dat"), std::string::npos) << m;
  EXPECT_EQ(m.find("2010100009"), std::string::npos) << m;
  // A missing expanded file is created empty, as a record file's open does.
  EXPECT_TRUE(data.Exists("UMAGOTOEXSETUP/2010100009EX.dat"));
  EXPECT_EQ(data.Read("UMAGOTOEXSETUP/2010100009EX.dat"), "");
}

// The list is read before the factor file is emptied: without a usable
// list the step writes nothing and shows no end text.
TEST(FactorSetup, WithoutAUsableHorseListTheFactorFileStays) {
  const std::string list = "DIRT201401N.dat";
  struct Case {
    const char* name;
    std::function<void(CategoryFolder&)> make;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing", [](CategoryFolder&) {}, "先に「抽出」を実行してください"},
      {"a folder in its place", [&](CategoryFolder& d) { std::filesystem::create_directories(d.Path(list)); },
       platform::ReadFailed("C:\\KVLQM7DPROJECT\\" + list, platform::SystemReason(EISDIR))},
      {"cut inside its last line",
       [&](CategoryFolder& d) { d.Write(list, IdList({"2010100001"}) + "\"20101"); },
       "途中で切れています: C:\\KVLQM7DPROJECT\\" + list},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CategoryFolder data;
    data.Horse("2010100001", {ExRun({{ex::kRaceMonthDay, "0101"}, {ex::kTrackCode, "24"}})});
    const std::string earlier = std::string(200, 'x') + "\r\n";
    data.Write("DIRTITEM201401N2018.dat", earlier);
    c.make(data);
    prep::StepContext context = data.Context();
    RunFactorSetup(context, data.state, Surface::kDirt, Stubs());
    EXPECT_EQ(data.Read("DIRTITEM201401N2018.dat"), earlier);
    ASSERT_EQ(data.host.messages.size(), 1u);
    EXPECT_TRUE(data.host.messages[0].starts_with(c.message)) << data.host.messages[0];
    EXPECT_EQ(data.status, "");
    EXPECT_FALSE(data.Exists("UMAGOTOEXSETUP/20101EX.dat"));  // no file for a cut id
  }
}

TEST(FactorSetup, AnEmptyListGivesAnEmptyFactorFileAndTheEndText) {
  CategoryFolder data;
  data.Write("DIRTITEM201401N2018.dat", std::string(201, 'x'));
  data.Write("DIRT201401N.dat", "");
  prep::StepContext context = data.Context();
  RunFactorSetup(context, data.state, Surface::kDirt, Stubs());
  EXPECT_EQ(data.Read("DIRTITEM201401N2018.dat"), "");
  EXPECT_EQ(data.status, "ダート終わり");
  EXPECT_TRUE(data.host.messages.empty());
}

// A terabyte expanded file (sparse) is that horse's failure, named with the
// others; a file cut inside a record is read as the count rounds it and
// named too. Every horse is named, however many.
TEST(FactorSetup, AHorseFileTooLargeOrCutIsNamedAndTheOthersAreWritten) {
  CategoryFolder data;
  data.Horse("2010100001", {ExRun({{ex::kRaceMonthDay, "0101"}})});
  data.Horse("2010100002", {ExRun({{ex::kRaceMonthDay, "0102"}})});
  const std::filesystem::path huge = data.Path("UMAGOTOEXSETUP/2010100002EX.dat");
  std::filesystem::resize_file(huge, std::uintmax_t{1} << 40);
  data.Horse("2010100003", {ExRun({{ex::kRaceMonthDay, "0103"}}), ExRun({{ex::kRaceMonthDay, "0104"}})});
  const std::string cut = data.Read("UMAGOTOEXSETUP/2010100003EX.dat").substr(0, ex::kLength + 700);
  data.Write("UMAGOTOEXSETUP/2010100003EX.dat", cut);
  std::vector<std::string> unusable;
  for (int i = 0; i < 25; ++i) unusable.push_back("../x" + std::to_string(i));
  std::string list = IdList({"2010100001", "2010100002", "2010100003"});
  for (const std::string& id : unusable) list += IdList({id});
  data.Write("SIBA201401N.dat", list);
  prep::StepContext context = data.Context();
  RunFactorSetup(context, data.state, Surface::kTurf, Stubs());
  // The cut file's second record is counted: 700 of 1325 bytes round up.
  EXPECT_EQ(Labels(data.Items("SIBA")), (std::vector<std::string>{"0101", "0103", "0104"}));
  EXPECT_EQ(data.status, "芝終わり");
  ASSERT_EQ(data.host.messages.size(), 2u);
  EXPECT_EQ(data.host.messages[0],
            "途中で切れています: C:\\KVLQM7DPROJECT\\UMAGOTOEXSETUP\\2010100003EX.dat（最後のレコードが 1325 "
            "バイトのうち 700 バイトです。「計算」をもう一度実行してください）");
  const std::string& named = data.host.messages[1];
  EXPECT_TRUE(named.starts_with("読めなかった馬があります (26 頭):\nレコードが多すぎます: "
                                "C:\\KVLQM7DPROJECT\\UMAGOTOEXSETUP\\2010100002EX.dat（"))
      << named;
  for (const std::string& id : unusable) EXPECT_NE(named.find(platform::UnusableName(id)), std::string::npos) << id;
  EXPECT_EQ(named.find("ほか"), std::string::npos);
}

TEST(FactorSetup, JumpsGoOnPastARunWhoseJockeyIsUnknown) {
  // With the live factors: a blank jockey birth date fails the jockey's age
  // factor, which leaves its field, and the set-up goes on.
  CategoryFolder data;
  data.Horse("2010100001",
             {ExRun({{ex::kRaceMonthDay, "0101"}, {ex::kTrackCode, "54"}, {ex::kJockeyBirthDate, "        "}}),
              ExRun({{ex::kRaceMonthDay, "0201"}, {ex::kTrackCode, "54"}, {ex::kJockeyBirthDate, "19800101"}}),
              ExRun({{ex::kRaceMonthDay, "0301"}, {ex::kTrackCode, "54"}, {ex::kJockeyBirthDate, "        "}})});
  data.Write("SHOG201401N.dat", IdList({"2010100001"}));
  prep::StepContext context = data.Context();
  RunFactorSetup(context, data.state, Surface::kJumps);
  const std::vector<std::string> items = data.Items("SHOG");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(Text(items[0], item::ItemField(18)), std::string(6, '\0'));
  EXPECT_NE(Text(items[1], item::ItemField(18)), std::string(6, '\0'));
  EXPECT_EQ(Text(items[2], item::ItemField(18)), Text(items[1], item::ItemField(18)));
  EXPECT_EQ(Text(items[1], item::ItemField(1)), "2014     ");
  EXPECT_EQ(data.status, "障害終わり");
  EXPECT_TRUE(data.host.messages.empty()) << data.host.messages.front();
}

// The jump factor records of one horse's two runs, with that table.
std::vector<std::string> JumpItems(const factors::FactorTable& table) {
  CategoryFolder data;
  data.Horse("2010100001",
             {ExRun({{ex::kTrackCode, "52"}, {ex::kDistance, "3000"}, {ex::kHorseNumber, "05"}, {ex::kDayNumber, "03"}}),
              ExRun({{ex::kTrackCode, "5x"}, {ex::kDistance, "3000"}, {ex::kRaceMonthDay, "0212"},
                     {ex::kHorseNumber, "12"}, {ex::kDayNumber, "04"}})});
  data.Write("SHOG201401N.dat", IdList({"2010100001"}));
  prep::StepContext context = data.Context();
  RunFactorSetup(context, data.state, Surface::kJumps, table);
  return data.Items("SHOG");
}

TEST(FactorSetup, AnAlternativeDefinitionInALiveFactorsSlotIsCutOrPaddedToItsField) {
  // Each in the slot of the factor it stands for: the meeting code of a jump
  // race is ten characters for a field of nine, the horse number two for six,
  // and the meeting day fails where the track code is not a number.
  factors::FactorTable table = factors::LiveFactors();
  std::vector<records::Field> replaced;
  for (const char* name : {"Factor01MeetingCode2", "Factor24HorseNumber", "Factor13MeetingDay"}) {
    const alternatives::Member* member = alternatives::FindMember(name);
    ASSERT_NE(member, nullptr) << name;
    table[static_cast<std::size_t>(member->factor - 1)] = member->function;
    replaced.push_back(item::ItemField(member->factor));
  }
  const std::vector<std::string> items = JumpItems(table);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(Text(items[0], item::ItemField(1)), "201401000");
  EXPECT_EQ(Text(items[1], item::ItemField(1)), "201402000");
  EXPECT_EQ(Text(items[0], item::ItemField(24)), "05    ");
  EXPECT_EQ(Text(items[1], item::ItemField(24)), "12    ");
  EXPECT_EQ(Text(items[0], item::ItemField(13)), "03 05 ");
  EXPECT_EQ(Text(items[1], item::ItemField(13)), "03 05 ");

  // Every other field is what the live table gives.
  const std::vector<std::string> live = JumpItems(factors::LiveFactors());
  ASSERT_EQ(live.size(), 2u);
  for (std::size_t r = 0; r < 2; ++r) {
    std::string mine = items[r], theirs = live[r];
    for (const records::Field f : replaced) {
      testing::Put(mine, f, "");
      testing::Put(theirs, f, "");
    }
    EXPECT_EQ(mine, theirs) << "record " << r + 1;
  }
}


// On several threads the factor file, the files and the messages are those
// of one thread, and so is what ItemRec holds after: factors that fail
// leave their fields to the next record whichever horse it is, track codes
// that are not numbers take the last that was, some horses cannot be read.
TEST(FactorSetupOnThreads, GivesWhatOneThreadGives) {
  struct Outcome {
    std::map<std::string, std::string> files;
    std::vector<std::string> messages;
    std::string itemRec;
  };
  auto run = [](unsigned threads) {
    kvl::testing::ThreadCount count(threads);
    CategoryFolder data;
    std::vector<std::string> ids;
    for (int h = 1; h <= 70; ++h) {
      const std::string id = "20101000" + std::string(h < 10 ? "0" : "") + std::to_string(h);
      ids.push_back(id);
      if (h % 13 == 0) continue;  // no file
      std::vector<std::string> runs;
      for (int r = 0; r < h % 6; ++r)
        runs.push_back(ExRun({{ex::kRaceMonthDay, "01" + std::to_string(10 + r)},
                              {ex::kTrackCode, (h + r) % 4 == 0 ? "1x" : (h % 5 == 0 ? "24" : "10")},
                              {ex::kHorseLast3FurlongTime, (h + r) % 3 == 0 ? "3x5" : "345"}}));
      data.Horse(id, runs);
    }
    ids.insert(ids.begin() + 9, "../x");
    ids.insert(ids.begin() + 30, ids[4]);
    std::filesystem::create_directories(data.Path("UMAGOTOEXSETUP/2010100026EX.dat"));
    data.Write("UMAGOTOEXSETUP/2010100033EX.dat", ExRun() + ExRun().substr(0, 900));
    std::string list;
    for (const std::string& id : ids) list += IdList({id});
    data.Write("SIBA201401N.dat", list);
    factors::FactorTable table = Stubs();
    table[4] = FailsOnEvenRuns;
    table[5] = Fails;
    prep::StepContext context = data.Context();
    RunFactorSetup(context, data.state, Surface::kTurf, table);
    return Outcome{kvl::testing::TreeBytes(data.dir.path()), data.host.messages,
                   std::string(data.state.context.ItemRec.data(), data.state.context.ItemRec.size())};
  };
  const Outcome one = run(1);
  EXPECT_GT(one.files.at("KVLQM7DPROJECT/SIBAITEM201401N2018.dat").size(), 50u * item::kLength);
  ASSERT_EQ(one.messages.size(), 2u);  // the cut file; the horses that cannot be read
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const Outcome many = run(threads);
    EXPECT_EQ(many.files, one.files);
    EXPECT_EQ(many.messages, one.messages);
    EXPECT_EQ(many.itemRec, one.itemRec);
  }
}

// The model residuals read ItemRec as the records before left it, across
// horses too. Every factor but those two gives the last digit of the run's
// day; factor 16 fails on a horse's first run and factor 30 on odd days, so
// their fields carry values of an earlier run, maybe of another horse, into
// what the residuals see. Some horses' first track codes are not numbers
// and take the last horse's. The model weighs the digits of factors 1, 16,
// 17, 18, 29 and 30 on the turf.
namespace carry {

Code Digit(FactorContext& c) {
  c.ReadExRec(c.ExRecNo);
  return std::string(c.Ex(ex::kRaceMonthDay).substr(3, 1));
}
Code DigitButOnFirstRuns(FactorContext& c) {
  if (c.ExRecNo == 1) return std::nullopt;
  return Digit(c);
}
Code DigitOnEvenDays(FactorContext& c) {
  const Code d = Digit(c);
  if ((d->front() - '0') % 2 == 1) return std::nullopt;
  return d;
}

factors::FactorTable Table() {
  factors::FactorTable t;
  t.fill(Digit);
  t[15] = DigitButOnFirstRuns;
  t[16] = factors::Factor17;
  t[28] = factors::Factor29;
  t[29] = DigitOnEvenDays;
  return t;
}

void Weigh(formats::SurfaceModel& model, int p, float base, float step, int values) {
  model.CatTotal[p] = values;
  model.CatValue[p] = {""};
  model.AgariWeight[p] = model.PaceWeight[p] = model.SohaWeight[p] = {0.0f};
  model.CatCount[p] = {0};
  for (int v = 0; v < values; ++v) {
    std::string value = std::to_string(v);
    value.resize(static_cast<std::size_t>(item::ItemField(p).width), ' ');
    model.CatValue[p].push_back(value);
    model.AgariWeight[p].push_back(base + step * static_cast<float>(v) + 3.0f);
    model.PaceWeight[p].push_back(base + step * static_cast<float>(v));
    model.SohaWeight[p].push_back(0.0f);
    model.CatCount[p].push_back(1);
  }
}

struct Drive {
  std::vector<std::string> ids;
  std::string itemRecBefore;
};

// 40 horses of one to five runs; horse 13 has no file, one id is unusable.
Drive Make(CategoryFolder& data) {
  Drive made;
  for (int h = 1; h <= 40; ++h) {
    const std::string id = "20101000" + std::string(h < 10 ? "0" : "") + std::to_string(h);
    made.ids.push_back(id);
    if (h == 13) continue;
    std::vector<std::string> runs;
    for (int r = 0; r < 1 + h % 5; ++r) {
      const std::string track = r == 0 && h % 3 == 0 ? "x " : h % 4 == 0 ? "24" : "10";
      const std::string day = "01" + std::to_string(1 + r) + std::to_string((h * 7 + r * 3) % 10);
      const std::string last3f = std::to_string(330 + (h + r) % 30);
      runs.push_back(ExRun({{ex::kRaceMonthDay, day}, {ex::kTrackCode, track}, {ex::kHorseLast3FurlongTime, last3f}}));
    }
    data.Horse(id, runs);
  }
  made.ids.insert(made.ids.begin() + 7, "../x");
  std::string list;
  for (const std::string& id : made.ids) list += IdList({id});
  data.Write("SIBA201401N.dat", list);

  formats::SurfaceModel& turf = data.state.models[0];
  Weigh(turf, 1, 44.0f, 0.0f, 10);
  for (const int p : {16, 18, 30}) Weigh(turf, p, 0.0f, 0.45f, 10);
  for (const int p : {17, 29}) Weigh(turf, p, 0.0f, 0.3f, 16);
  data.state.modelIndex.emplace(data.state.models);
  data.state.context.modelIndex = &*data.state.modelIndex;
  // As a categorisation leaves it: the first kept run's residuals see it.
  made.itemRecBefore = testing::FactorRecord({{16, "9"}, {17, "3"}, {18, "9"}, {29, "15"}, {30, "8"}});
  std::copy(made.itemRecBefore.begin(), made.itemRecBefore.end(), data.state.context.ItemRec.begin());
  return made;
}

// The records as the press defines them: one run after the other on one
// context, every value stored before the next function runs. With
// `eachHorseAlone` each horse starts from the buffer before the press.
std::string OneAfterTheOther(CategoryFolder& data, const Drive& made, const factors::FactorTable& table,
                             bool eachHorseAlone) {
  FactorContext c(data.drive);
  c.models = &data.state.models;
  c.modelIndex = &*data.state.modelIndex;
  std::int16_t track = 0;
  std::string out;
  std::copy(made.itemRecBefore.begin(), made.itemRecBefore.end(), c.ItemRec.begin());
  for (const std::string& id : made.ids) {
    if (eachHorseAlone) std::copy(made.itemRecBefore.begin(), made.itemRecBefore.end(), c.ItemRec.begin());
    const std::string path = "UMAGOTOEXSETUP/" + id + "EX.dat";
    c.horseFile = id.starts_with("..") || !data.Exists(path) ? std::string() : data.Read(path);
    c.ExRecCount = static_cast<std::int32_t>(c.horseFile.size() / ex::kLength);
    for (c.ExRecNo = 1; c.ExRecNo <= c.ExRecCount; ++c.ExRecNo) {
      c.ReadExRec(c.ExRecNo);
      // Every run passes tests 1 to 3; test 4 as the press keeps its code.
      if (const auto t = platform::ToInt16(c.Ex(ex::kTrackCode))) track = *t;
      if (track < 0 || track > 22) continue;
      auto put = [&c](records::Field field, const Code& code) {
        if (code) item::Fill(c.ItemRec, field, *code);
      };
      put(item::kAgariTarget, factors::AgariSpeed(c));
      put(item::kPaceTarget, factors::PaceSpeed(c));
      put(item::kSohaTarget, factors::SohaSpeed(c));
      for (int p = 1; p <= item::kFactorCount; ++p) put(item::ItemField(p), table[static_cast<std::size_t>(p - 1)](c));
      item::Fill(c.ItemRec, item::kRecordEnd, "\r\n");
      out.append(c.ItemRec.data(), c.ItemRec.size());
    }
  }
  return out;
}

}  // namespace carry

TEST(FactorSetupOnThreads, TheModelResidualsSeeWhatTheRecordsBeforeLeftAcrossHorses) {
  const factors::FactorTable table = carry::Table();
  std::string expected;
  {
    CategoryFolder data;
    const carry::Drive made = carry::Make(data);
    expected = carry::OneAfterTheOther(data, made, table, false);
    // The fixture shows the carry: each horse alone gives other records.
    EXPECT_NE(carry::OneAfterTheOther(data, made, table, true), expected);
  }
  ASSERT_GT(expected.size(), 40u * item::kLength);
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    kvl::testing::ThreadCount count(threads);
    CategoryFolder data;
    carry::Make(data);
    prep::StepContext context = data.Context();
    RunFactorSetup(context, data.state, Surface::kTurf, table);
    const std::string written = data.Read("SIBAITEM201401N2018.dat");
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t at = 0; at < written.size(); at += item::kLength)
      ASSERT_EQ(written.substr(at, item::kLength), expected.substr(at, item::kLength)) << "record " << at / item::kLength + 1;
    EXPECT_EQ(std::string(data.state.context.ItemRec.data(), item::kLength), expected.substr(expected.size() - item::kLength));
    EXPECT_EQ(data.state.context.ExRecNo, data.state.context.ExRecCount + 1);
  }
}

}  // namespace
}  // namespace kvl::category
