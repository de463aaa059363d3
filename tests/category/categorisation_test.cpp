/*
 * Runs the categorisation step on factor files written into a folder of the test's own and checks
 * what it leaves: the category tables in memory, six output files and the messages. A fixture test
 * writes records with WriteFactorFile, runs Categorise for one surface, then reads the tables
 * through Categories or a file through Output. Folder, state and messages last for the whole test,
 * so a second run meets what the first one left, and several tests rely on that. The threaded test
 * instead builds a fresh folder for each run and compares whole outcomes.
 */
#include "category/categorisation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "category/category_fixture.h"
#include "formats/files.h"
#include "platform/messages.h"
#include "support/lines.h"
#include "support/thread_count.h"
#include "support/tree_bytes.h"

namespace kvl::category {
namespace {

namespace item = formats::item;

using formats::Surface;
using testing::CategoryFolder;
using testing::FactorRecord;

// Gives the value at the full width of factor p, as the tables and the list file hold it. Factors
// count from 1 and the width table from 0, hence p - 1; a value longer than its width would be
// cut.
std::string Pad(std::string_view value, int p) {
  std::string s(value);
  s.resize(static_cast<std::size_t>(item::kItemWidths[static_cast<std::size_t>(p - 1)]), ' ');
  return s;
}



// Both arrays are indexed by formats::SurfaceIndex, so their order must stay turf, dirt, jumps.
// The capital words name the factor files, the others the output files.
const char* const kPrefixes[] = {"SIBA", "DIRT", "SHOG"};
const char* const kSurfaceWords[] = {"Siba", "Dirt", "Shog"};

class Categorisation : public ::testing::Test {
 protected:
  // Puts the records back to back with no separator, because the file is read by record length; an
  // empty vector makes a file of no bytes, which is not the same case as a missing file.
  void WriteFactorFile(Surface s, const std::vector<std::string>& records) {
    std::string bytes;
    for (const auto& r : records) bytes += r;
    data.Write(std::string(kPrefixes[formats::SurfaceIndex(s)]) + "ITEM201401N2018.dat", bytes);
  }
  // Runs the step for one surface on the fixture's state. `shows` starts again at zero, so it
  // tells how often this run handed over its tables: once for a finished run, zero when the factor
  // file could not be used.
  void Categorise(Surface s) {
    prep::StepContext context = data.Context();
    shows = 0;
    RunCategorisation(context, data.state, s, [this](const CategoryTables&) { ++shows; });
  }
  // Factor p's categories as "value:count" texts, in their order.
  std::vector<std::string> Categories(int p) const {
    const CategoryTables& t = data.state.categories;
    std::vector<std::string> out;
    // Categories count from 1 but are stored from 0, while the factor number is itself the first
    // index.
    for (int k = 1; k <= t.Total(p); ++k) {
      // A copy, so that dropping the padding leaves the table alone. Leading blanks stay, which
      // keeps " 9" apart from "9".
      std::string v = t.CatValue[static_cast<std::size_t>(p)][static_cast<std::size_t>(k - 1)];
      while (!v.empty() && v.back() == ' ') v.pop_back();
      out.push_back(v + ":" + std::to_string(t.CatCount[static_cast<std::size_t>(p)][static_cast<std::size_t>(k - 1)]));
    }
    return out;
  }
  // Reads one of the six output files. "list" and "counts" have names of their own; another kind
  // becomes part of the name, so "Pace" for turf reads QA1SibaPaceData201401N2018.dat.
  std::string Output(Surface s, std::string_view kind) const {
    const std::string w = kSurfaceWords[formats::SurfaceIndex(s)];
    if (kind == "list") return data.Read(w + "ItemCategory201401N2018.dat");
    if (kind == "counts") return data.Read(w + "ItemCategoryCount201401N2018.dat");
    return data.Read("QA1" + w + std::string(kind) + "Data201401N2018.dat");
  }

  CategoryFolder data;
  int shows = 0;
};

// The lines after the 31 of the totals block.
std::vector<std::string> RecordLines(const std::string& text) {
  std::vector<std::string> lines = kvl::testing::Lines(text);
  // The block is one line of record and factor counts and one line for each of 30 factors. The min
  // keeps the erase in range for a text of fewer lines.
  lines.erase(lines.begin(), lines.begin() + std::min<std::ptrdiff_t>(31, std::ssize(lines)));
  return lines;
}

// One record for each value, with factor p set and the other factors left at FactorRecord's
// defaults.
std::vector<std::string> Records(int p, std::initializer_list<const char*> values) {
  std::vector<std::string> r;
  for (const char* v : values) r.push_back(FactorRecord({{p, v}}));
  return r;
}

TEST_F(Categorisation, EqualCountsEndInTheOrderTheQuicksortLeaves) {
  // Factor 5 by falling count: A 7, B 7, C 3, in that order of first appearance.
  std::vector<std::string> records;
  for (int i = 0; i < 7; ++i) records.push_back(FactorRecord({{5, "A"}, {6, std::string(1, "ABCDE"[i % 5])}}));
  for (int i = 0; i < 7; ++i) records.push_back(FactorRecord({{5, "B"}, {6, std::string(1, "ABCDE"[(i + 2) % 5])}}));
  for (int i = 0; i < 3; ++i) records.push_back(FactorRecord({{5, "C"}}));
  WriteFactorFile(Surface::kTurf, records);
  Categorise(Surface::kTurf);
  // A came first and still ends behind B, so the sort is not stable. The exact order matters
  // because the indexes written to the output files follow it.
  EXPECT_EQ(Categories(5), (std::vector<std::string>{"B:7", "A:7", "C:3"}));
  EXPECT_TRUE(data.host.messages.empty());

  // Five values once each.
  WriteFactorFile(Surface::kDirt, Records(5, {"A", "B", "C", "D", "E"}));
  Categorise(Surface::kDirt);
  // With no count to tell them apart, A B C D E ends as D E C A B; a stable sort would fail here.
  EXPECT_EQ(Categories(5), (std::vector<std::string>{"D:1", "E:1", "C:1", "A:1", "B:1"}));
}

TEST_F(Categorisation, FactorsEightTwelveTwentyFourAndTwentyEightGoByTheirText) {
  std::vector<std::string> records;
  // "11" comes twice, so an order by count would put it first. Factor 25 gets the same values to
  // show that order beside the four that go by text.
  for (const char* v : {"11", "21", "101", "11", " 9"})
    records.push_back(FactorRecord({{8, v}, {12, v}, {24, v}, {28, v}, {25, v}}));
  WriteFactorFile(Surface::kJumps, records);
  Categorise(Surface::kJumps);
  for (int p : {8, 12, 24, 28}) {
    SCOPED_TRACE(p);
    // A blank before any digit; "101" before "11".
    EXPECT_EQ(Categories(p), (std::vector<std::string>{" 9:1", "101:1", "11:2", "21:1"}));
  }
  EXPECT_EQ(Categories(25).front(), "11:2");
  // The indexes follow the same order: "11" is category 3, "101" category 2.
  const auto lines = RecordLines(Output(Surface::kJumps, "Agari"));
  ASSERT_EQ(lines.size(), 5u);
  // The 19 characters reach from the target through factor 8: three for "50," and two for each of
  // eight one-digit indexes.
  EXPECT_EQ(lines[0].substr(0, 19), "50,1,1,1,1,1,1,1,3,");
  EXPECT_EQ(lines[2].substr(0, 19), "50,1,1,1,1,1,1,1,2,");
}

// The totals block for no records: 0 records and 30 factors, then a zero for each factor.
std::string EmptyTotals() {
  std::string s = "0,30\r\n";
  for (int p = 0; p < 30; ++p) s += "0\r\n";
  return s;
}

TEST_F(Categorisation, AnEmptyFactorFileWritesFilesOfNoCategories) {
  for (Surface s : {Surface::kDirt, Surface::kJumps}) {
    SCOPED_TRACE(static_cast<int>(s));
    // The file exists but holds no records. That is a finished run: the files are written, the
    // tables are handed over once and no message appears.
    WriteFactorFile(s, {});
    Categorise(s);
    EXPECT_EQ(Output(s, "list"), "");
    EXPECT_EQ(Output(s, "counts"), "");
    for (const char* kind : {"Total", "Agari", "Pace", "Soha"}) EXPECT_EQ(Output(s, kind), EmptyTotals()) << kind;
    EXPECT_EQ(shows, 1);
  }
  EXPECT_TRUE(data.host.messages.empty());
}

TEST_F(Categorisation, FourRecordsGiveTheirSixFiles) {
  // The three texts are the targets of Agari, Pace and Soha, seven digits of which the last five
  // are decimals: 6260869 is 62.60869, 0050000 is .5 and 0000001 is .00001.
  WriteFactorFile(Surface::kTurf,
                  {
                      FactorRecord({{1, "X"}, {8, "2"}}, {"6260869", "0050000", "0000000"}),
                      FactorRecord({{1, "Y"}, {8, "1"}}, {"       ", "5760000", "1000000"}),
                      FactorRecord({{1, "Y"}, {8, "2"}}, {"5882353", "       ", "0000001"}),
                      FactorRecord({{1, "Z"}, {8, "2"}}, {"0100000", "1234567", "       "}),
                  });
  Categorise(Surface::kTurf);
  EXPECT_TRUE(data.host.messages.empty());

  // Factor 1 by count: Y 2, then the two of count 1 as the quicksort leaves
  // them; factor 8 by text; every other factor one category of 4.
  std::string list, counts, totals = "4,30\r\n";
  for (int p = 1; p <= 30; ++p) {
    const std::vector<std::pair<const char*, int>> cats =
        p == 1 ? std::vector<std::pair<const char*, int>>{{"Y", 2}, {"Z", 1}, {"X", 1}}
        : p == 8 ? std::vector<std::pair<const char*, int>>{{"1", 1}, {"2", 3}}
                 : std::vector<std::pair<const char*, int>>{{"1", 4}};
    for (const auto& [v, n] : cats) {
      // The list file holds the value quoted and with its padding, one line for each category,
      // factor after factor; the counts file runs in step with it.
      list += "\"" + Pad(v, p) + "\"\r\n";
      counts += std::to_string(n) + "\r\n";
    }
    totals += std::to_string(cats.size()) + "\r\n";
  }
  EXPECT_EQ(Output(Surface::kTurf, "list"), list);
  EXPECT_EQ(Output(Surface::kTurf, "counts"), counts);
  EXPECT_EQ(Output(Surface::kTurf, "Total"), totals);

  // Builds the expected line of one record from its target and its indexes in factors 1 and 8; the
  // other factors have a single category, so their index is 1. The first record has X, third in Y
  // Z X, and "2", second in factor 8, which gives 3 and 2.
  auto line = [](const char* target, int f1, int f8) {
    std::string s = target;
    for (int p = 1; p <= 30; ++p) s += "," + std::to_string(p == 1 ? f1 : p == 8 ? f8 : 1);
    return s + "\r\n";
  };
  // A blank target repeats the line before's.
  EXPECT_EQ(Output(Surface::kTurf, "Agari"),
            totals + line("62.60869", 3, 2) + line("62.60869", 1, 1) + line("58.82353", 1, 2) + line("1", 2, 2));
  EXPECT_EQ(Output(Surface::kTurf, "Pace"),
            totals + line(".5", 3, 2) + line("57.6", 1, 1) + line("57.6", 1, 2) + line("12.34567", 2, 2));
  EXPECT_EQ(Output(Surface::kTurf, "Soha"),
            totals + line("0", 3, 2) + line("10", 1, 1) + line(".00001", 1, 2) + line(".00001", 2, 2));

  // The buffer holds the last record, for the next set-up to start from.
  EXPECT_EQ(std::string(data.state.context.ItemRec.data(), item::kLength), FactorRecord({{1, "Z"}, {8, "2"}}, {"0100000", "1234567", "       "}));
}

TEST_F(Categorisation, ATargetThatIsNotANumberRepeatsThePreviousLinesFromZero) {
  // Seven NUL bytes fill a target's width. Like blanks they are no number, so the line repeats the
  // target before it.
  const std::string nul(7, '\0');
  WriteFactorFile(Surface::kDirt, {FactorRecord({}, {"       ", nul, " 12345 "}), FactorRecord({}, {"0000000", "0500000", nul}),
                                   FactorRecord({}, {"       ", nul, "-000001"})});
  Categorise(Surface::kDirt);
  auto targets = [&](std::string_view kind) {
    std::string text = Output(Surface::kDirt, kind), out;
    std::size_t at = 0;
    // Steps over the 31 line ends of the totals block; the loop after it takes each line's text up
    // to its first comma.
    for (int line = 0; line < 31; ++line) at = text.find("\r\n", at) + 2;
    while (at < text.size()) {
      out += text.substr(at, text.find(',', at) - at) + " ";
      at = text.find("\r\n", at) + 2;
    }
    return out;
  };
  EXPECT_EQ(targets("Agari"), "0 0 0 ");
  // The NULs of the first record have nothing before them and give 0, 0500000 gives 5, and the
  // NULs of the third repeat that 5.
  EXPECT_EQ(targets("Pace"), "0 5 5 ");
  // A number of another form is written from its value in the same form.
  EXPECT_EQ(targets("Soha"), ".12345 .12345 -.00001 ");
}

TEST_F(Categorisation, MoreThanSixThousandValuesFillEverySlotAndSayWhatWasLeftOut) {
  std::vector<std::string> records;
  // Factor 20 gets 6003 different values. 6000, 6001 and 6002 find the 6000 slots taken and the
  // record added after the loop brings 6001 again, so 4 records go uncounted, though only 3 values
  // are missing.
  for (int i = 0; i < 6003; ++i) records.push_back(FactorRecord({{20, std::to_string(i)}, {5, i < 6003 - 2 ? "1" : "2"}}));
  records.push_back(FactorRecord({{20, "6001"}}));
  for (Surface s : {Surface::kDirt, Surface::kTurf}) {
    SCOPED_TRACE(static_cast<int>(s));
    // The host keeps its messages from run to run, so the first surface's message must go before
    // the second is counted.
    data.host.messages.clear();
    WriteFactorFile(s, records);
    Categorise(s);
    const CategoryTables& t = data.state.categories;
    ASSERT_EQ(t.Total(20), 6000);
    EXPECT_EQ(t.CatCount[20][5999], 1);
    ASSERT_EQ(data.host.messages.size(), 1u);
    EXPECT_EQ(data.host.messages[0], "因子 20: 値が 6000 種類を超え、4 件をカテゴリーに数えていません");
    const std::string totals = Output(s, "Total");
    EXPECT_NE(totals.find("\r\n6000\r\n"), std::string::npos);
    // Values without a category get index 0.
    const auto lines = RecordLines(Output(s, "Agari"));
    ASSERT_EQ(lines.size(), records.size());
    // The last record's factor 20 is 6001, a value without a slot. Its other factors hold the
    // value seen most often, which is category 1.
    std::string last = "50";
    for (int p = 1; p <= 30; ++p) last += p == 20 ? ",0" : ",1";
    EXPECT_EQ(lines.back(), last);
  }
  // The dirt step sorts all 6000 by falling count: the ties as the sort
  // leaves them. The turf arrays hold 5700: its 6000 keep their first order.
  EXPECT_EQ(data.state.categories.CatValue[20][0], Pad("0", 20));
  EXPECT_EQ(data.state.categories.CatValue[20][5999], Pad("5999", 20));
}

TEST_F(Categorisation, ATurfFactorOfMoreThan5700CategoriesKeepsItsFirstOrder) {
  std::vector<std::string> records;
  // 5701 values in factor 20, one more than turf sorts. Factor 8 runs down from 9000 to 3300, so
  // its first order is the opposite of its text order.
  for (int i = 0; i < 5701; ++i) records.push_back(FactorRecord({{20, std::to_string(i)}, {8, std::to_string(9000 - i)}}));
  records.push_back(FactorRecord({{20, "5700"}, {8, "0"}}));
  WriteFactorFile(Surface::kTurf, records);
  Categorise(Surface::kTurf);
  const CategoryTables& t = data.state.categories;
  ASSERT_EQ(t.Total(20), 5701);
  EXPECT_EQ(t.CatValue[20][0], Pad("0", 20));
  // The value seen twice is still in the last slot; sorted by count it would stand first, as it
  // does in the dirt run below.
  EXPECT_EQ(t.CatCount[20][5700], 2);
  EXPECT_EQ(t.CatValue[8][0], Pad("9000", 8));
  WriteFactorFile(Surface::kDirt, records);
  Categorise(Surface::kDirt);
  // `t` refers to the tables themselves, so it now shows the dirt run, where both factors have
  // been sorted.
  EXPECT_EQ(t.CatValue[20][0], Pad("5700", 20));
  EXPECT_EQ(t.CatValue[8][0], Pad("0", 8));
}

TEST_F(Categorisation, AFileThatCannotBeWrittenIsNamedAndTheOthersAreWritten) {
  WriteFactorFile(Surface::kTurf, {FactorRecord()});
  // A folder under the output file's name makes opening it fail for any user, root included.
  std::filesystem::create_directories(data.Path("QA1SibaPaceData201401N2018.dat"));
  data.Write("SibaItemCategoryCount201401N2018.dat", "old content\r\n");
  // Read-only permission does not stop root, which is why the checks on this file depend on
  // geteuid below.
  std::filesystem::permissions(data.Path("SibaItemCategoryCount201401N2018.dat"), std::filesystem::perms::owner_read);
  Categorise(Surface::kTurf);
  // Given back before the first ASSERT, which could leave the test early.
  std::filesystem::permissions(data.Path("SibaItemCategoryCount201401N2018.dat"), std::filesystem::perms::owner_all);
  // Both failures share one message; the checks below look for each file name in it.
  ASSERT_EQ(data.host.messages.size(), 1u);
  const std::string& m = data.host.messages[0];
  EXPECT_NE(m.find("QA1SibaPaceData201401N2018.dat"), std::string::npos) << m;
  if (::geteuid() != 0) {
    EXPECT_NE(m.find("SibaItemCategoryCount201401N2018.dat"), std::string::npos) << m;
    EXPECT_EQ(Output(Surface::kTurf, "counts"), "old content\r\n");
  }
  EXPECT_EQ(Output(Surface::kTurf, "Agari").size(), Output(Surface::kTurf, "Soha").size());
  EXPECT_NE(Output(Surface::kTurf, "list"), "");
  // The tables are handed over even though some files could not be written.
  EXPECT_EQ(shows, 1);
}

// A factor file that is missing, cannot be read or is larger than a table
// may take: the step writes nothing, the six files of the last
// categorisation stay, and the message names the set-up to run.
TEST_F(Categorisation, WithoutAUsableFactorFileTheSixFilesStay) {
  const std::string factorFile = "DIRTITEM201401N2018.dat";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string message;
  };
  const std::string runSetUp = "先に「ダ因子設定」を実行してください";
  const std::string spelling = "C:\\KVLQM7DPROJECT\\" + factorFile;
  // Each `make` runs when the usable factor file has just been removed, so the first case has
  // nothing to do.
  const std::vector<Case> cases = {
      {"missing", [] {}, runSetUp},
      {"a folder in its place", [&] { std::filesystem::create_directories(data.Path(factorFile)); },
       platform::ReadFailed(spelling, platform::SystemReason(EISDIR)) + "\n" + runSetUp},
      // Sparse: a terabyte of nothing, refused before anything is read.
      {"a terabyte",
       [&] {
         data.Write(factorFile, "");
         std::filesystem::resize_file(data.Path(factorFile), std::uintmax_t{1} << 40);
       },
       "レコードが多すぎます: " + spelling},
  };
  const std::vector<std::string> outputs = {"list", "counts", "Total", "Agari", "Pace", "Soha"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all, because the case before may have left a folder under this name.
    std::filesystem::remove_all(data.Path(factorFile));
    WriteFactorFile(Surface::kDirt, {FactorRecord({{2, "kept"}})});
    // A good run first, so that six files exist whose bytes the failed run must leave alone.
    Categorise(Surface::kDirt);
    std::map<std::string, std::string> before;
    for (const std::string& o : outputs) before[o] = Output(Surface::kDirt, o);
    data.host.messages.clear();
    std::filesystem::remove_all(data.Path(factorFile));
    c.make();
    Categorise(Surface::kDirt);
    ASSERT_EQ(data.host.messages.size(), 1u);
    EXPECT_TRUE(data.host.messages[0].starts_with(c.message)) << data.host.messages[0];
    // The advice to run the set-up closes the message in all three cases; in the first it is the
    // whole message.
    EXPECT_TRUE(data.host.messages[0].ends_with(runSetUp)) << data.host.messages[0];
    for (const std::string& o : outputs) EXPECT_EQ(Output(Surface::kDirt, o), before[o]) << o;
    EXPECT_EQ(shows, 0);
    if (c.message == runSetUp) {
      EXPECT_FALSE(data.Exists(factorFile));  // not created
    }
  }
}

TEST_F(Categorisation, TheJumpsFileIsFoundUnderItsOtherSpelling) {
  // The constant is a path with backslashes, of which the part after the last one is the file name
  // in the folder.
  const std::string_view spelling = formats::files::kJumpFactorFileSecondSpelling;
  data.Write(spelling.substr(spelling.rfind('\\') + 1), FactorRecord({{3, "J"}}));
  Categorise(Surface::kJumps);
  EXPECT_EQ(Categories(3), (std::vector<std::string>{"J:1"}));
  EXPECT_FALSE(data.Exists("SHOGITEM201401N2018.dat"));  // no second file of another spelling
}

TEST_F(Categorisation, EachPressStartsItsTablesAgain) {
  std::vector<std::string> many;
  // One value more than there are slots, so the dirt run leaves factor 27 full and a message
  // behind; nothing of it may show in the turf run that follows.
  for (int i = 0; i < 6001; ++i) many.push_back(FactorRecord({{27, std::to_string(i)}}));
  WriteFactorFile(Surface::kDirt, many);
  WriteFactorFile(Surface::kTurf, Records(27, {"a", "b"}));
  Categorise(Surface::kDirt);
  Categorise(Surface::kTurf);
  EXPECT_EQ(Categories(27), (std::vector<std::string>{"b:1", "a:1"}));
  EXPECT_EQ(Output(Surface::kTurf, "Total").substr(0, 6), "2,30\r\n");
  // Twice the same file gives the same files.
  const std::string first = Output(Surface::kTurf, "Agari");
  // This run starts from the state the same file left behind, so a carried target or index would
  // change the bytes.
  Categorise(Surface::kTurf);
  EXPECT_EQ(Output(Surface::kTurf, "Agari"), first);
}


// On several threads the six files, the tables and the messages are those of
// one thread: records enough for several runs of lines, targets that carry
// from one line to the next across them, and a factor of more values than
// it has categories.
TEST(CategorisationOnThreads, GivesWhatOneThreadGives) {
  std::string bytes;
  for (int i = 0; i < 7000; ++i) {
    // The numbers keep seven digits, from 4000037 at i = 1 to 4258963 at i = 6999, and differ from
    // record to record, so a target carried over from the wrong line shows. Blank ones repeat the
    // line before's.
    const std::string target = i % 997 == 0 || i == 1024 ? "       " : std::to_string(4000000 + i * 37 % 999999);
    bytes += FactorRecord({{3, std::to_string(i % 13)}, {8, std::to_string(i * 7 % 101)}, {20, std::to_string(i)},
                           {24, std::to_string(i % 9)}},
                          {target, "5000000", target});
  }
  // All that a run leaves behind, copied out so that it outlives the run's folder and state.
  struct Outcome {
    std::map<std::string, std::string> files;
    std::vector<std::string> messages;
    std::vector<std::string> values;
    std::array<std::int16_t, catfiles::kFactors> lastIndexes{};
  };
  auto run = [&](unsigned threads) {
    // Held until the run returns, so that the whole step works under this thread count.
    kvl::testing::ThreadCount count(threads);
    CategoryFolder data;
    data.Write("DIRTITEM201401N2018.dat", bytes);
    prep::StepContext context = data.Context();
    RunCategorisation(context, data.state, Surface::kDirt, nullptr);
    Outcome o{kvl::testing::TreeBytes(data.dir.path()), data.host.messages, {}, data.state.categories.CatIdx};
    // Takes the slots the table holds for a factor and not just the first Total(p), so leftovers
    // behind the categories must agree too.
    for (int p = 1; p <= catfiles::kFactors; ++p)
      for (const std::string& v : data.state.categories.CatValue[static_cast<std::size_t>(p)]) o.values.push_back(v);
    return o;
  };
  const Outcome one = run(1);
  ASSERT_EQ(one.messages.size(), 1u);  // factor 20's values left out
  // A line's target carries over to the next record's across every run.
  const auto lines = RecordLines(one.files.at("KVLQM7DPROJECT/QA1DirtAgariData201401N2018.dat"));
  ASSERT_EQ(lines.size(), 7000u);
  // Record 1024 is blank, so both lines must carry the target of record 1023, 4037851.
  EXPECT_EQ(lines[1024].substr(0, lines[1024].find(',')), lines[1023].substr(0, lines[1023].find(',')));
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const Outcome many = run(threads);
    EXPECT_EQ(many.files, one.files);
    EXPECT_EQ(many.messages, one.messages);
    EXPECT_EQ(many.values, one.values);
    EXPECT_EQ(many.lastIndexes, one.lastIndexes);
  }
}

}  // namespace
}  // namespace kvl::category
