/*
 * Builds expanded files from hand-written inputs through the form's button and compares them byte
 * for byte with records put together here. A test writes the tables, the horse list and the entry
 * files into a DataFolder, Calculate presses the button, and Expected lays out the 1325 bytes from
 * the same source strings, held in Sources, by plain offsets. Other tests cover absent or odd
 * inputs, clicks during the build and files left from an earlier one. The last compares builds on
 * several threads with the build on one.
 */
#include "expanded/expanded_build.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>

#include "expanded/expanded_form.h"
#include "expanded/fixture.h"
#include "support/fake_host.h"
#include "support/thread_count.h"
#include "support/tree_bytes.h"

namespace kvl::expanded {
namespace {

using testing::DataFolder;
using testing::Padded;

// Four bytes in Shift-JIS; Padded fills it with spaces to the width of each field.
const std::string kUnknown = platform::Sjis("不明");

// Keeps the record's length only if the source reaches offset + width: substr stops at the end of
// its string, and the replaced range would then shrink and move everything after it.
void CopyBytes(std::string& to, int at, std::string_view from, int offset, int width) {
  to.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(width),
             from.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(width)));
}
// Spaces mark a field that was handled but has no value; NUL bytes are those nothing was written
// to.
void Blanks(std::string& to, int at, int width) {
  to.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(width), std::string(static_cast<std::size_t>(width), ' '));
}

// What one expanded record must hold, put together from the byte ranges of
// its sources as the record's layout lists them. A null source was not found.
struct Sources {
  // Borrowed pointers: the strings must outlive the Expected call. The entry is the one source
  // that may not be null, as it is used unchecked.
  const std::string* entry = nullptr;
  const std::string* race = nullptr;
  const std::string* jockey = nullptr;
  const std::string* horse = nullptr;
  std::array<const std::string*, 7> ancestors{};  // breeding records of blocks 0-6
  const std::string* saleLine = nullptr;
  // Left empty it gives two blanks, the value for a horse absent from the horse table; "00" is
  // expected for a known horse whose dam has no file.
  std::string foalOrder;
};

std::string Expected(const Sources& s) {
  const std::string& e = *s.entry;
  // Bytes that no source fills stay NUL: offset 510 and the 32 bytes of block 2 from 314.
  std::string r(1325, '\0');
  CopyBytes(r, 0, e, 0, 40);
  r.replace(40, 2, Padded(s.foalOrder, 2));
  if (s.race) CopyBytes(r, 42, *s.race, 27, 1); else Blanks(r, 42, 1);
  if (s.saleLine) {
    CopyBytes(r, 43, *s.saleLine, 45, 6);
    CopyBytes(r, 49, *s.saleLine, 51, 40);
    CopyBytes(r, 89, *s.saleLine, 91, 80);
    CopyBytes(r, 169, *s.saleLine, 171, 8);
    CopyBytes(r, 177, *s.saleLine, 179, 8);
    CopyBytes(r, 185, *s.saleLine, 187, 1);
    CopyBytes(r, 186, *s.saleLine, 188, 10);
  } else {
    Blanks(r, 43, 6);
    // The names and the two dates alike become 不明 with spaces: at 169 that is 4 bytes and 4
    // spaces. The 6 bytes before them and the last 11, 1 + 10, are blank instead.
    for (auto [at, width] : {std::pair{49, 40}, {89, 80}, {169, 8}, {177, 8}}) r.replace(at, width, Padded(kUnknown, width));
    Blanks(r, 185, 11);
  }
  if (s.horse) {
    CopyBytes(r, 196, *s.horse, 38, 8);
    CopyBytes(r, 204, *s.horse, 834, 20);
    CopyBytes(r, 224, *s.horse, 854, 6);
    CopyBytes(r, 230, *s.horse, 930, 20);
  } else {
    Blanks(r, 196, 54);
  }
  for (int k : {0, 1, 3, 4, 5, 6}) {
    // Block 3, for example, starts at 250 + 96 = 346; block 2 is left out of the list.
    const int at = 250 + 32 * k;
    // Two different absences: without the horse its pedigree is unknown and the block is blank,
    // while a known horse with no record for the ancestor gets twelve zeros and 不明.
    if (!s.horse) {
      Blanks(r, at, 32);
    } else if (const std::string* a = s.ancestors[static_cast<std::size_t>(k)]) {
      CopyBytes(r, at, *a, 11, 8);
      CopyBytes(r, at + 8, *a, 194, 4);
      CopyBytes(r, at + 12, *a, 207, 20);
    } else {
      r.replace(static_cast<std::size_t>(at), 32, "00000000" "0000" + Padded(kUnknown, 20));
    }
  }
  CopyBytes(r, 474, e, 40, 36);
  // Not one run: entry bytes 80-81 go to 515 and byte 84 to 517, so 82-83 are not carried over.
  // The targets themselves follow without a gap from 511 to 601.
  for (auto [at, from, width] : {std::tuple{511, 76, 2}, {513, 78, 1}, {514, 79, 1}, {515, 80, 2}, {517, 84, 1},
                                 {518, 85, 5}, {523, 98, 6}, {529, 168, 60}, {589, 288, 3}, {592, 291, 3},
                                 {595, 294, 1}, {596, 295, 1}, {597, 296, 5}})
    CopyBytes(r, at, e, from, width);
  // The jockey depends on the race as well: an entry whose race was not found has blank jockey
  // fields even when the jockey is in its table.
  if (s.race && s.jockey) {
    CopyBytes(r, 602, *s.jockey, 33, 8);
    CopyBytes(r, 610, *s.jockey, 227, 1);
    // Source bytes 227 and 228 do not stay together: the 20 bytes from 231 go between them.
    CopyBytes(r, 611, *s.jockey, 231, 20);
    CopyBytes(r, 631, *s.jockey, 228, 1);
  } else {
    Blanks(r, 602, 30);
  }
  CopyBytes(r, 632, e, 301, 92);
  CopyBytes(r, 724, e, 531, 4);
  if (s.race) {
    CopyBytes(r, 728, *s.race, 614, 23);
    CopyBytes(r, 751, *s.race, 697, 572);
  } else {
    Blanks(r, 728, 595);
  }
  CopyBytes(r, 1323, e, 553, 2);
  return r;
}

const testing::RaceKey kRace1{"05", "2005", "0612", "11"};
const testing::RaceKey kRace2{"06", "2005", "0619", "03"};
const testing::RaceKey kRace3{"08", "2006", "0101", "12"};
// Never written to a race table, so that an entry can point at a race that is not found.
const testing::RaceKey kNoRace{"09", "2006", "0505", "01"};

class Build : public ::testing::Test {
 protected:
  void Calculate() {
    // Made at the first press, after the test has written its inputs; later presses reuse the
    // form, so state kept from one build to the next would show.
    if (!form) {
      form = std::make_unique<FormKVLQM7DEXPDSETUP2019>(host, data.drive);
      form->Load();
    }
    form->Command1.Click();
    // The end text is expected of every build, also of those that report a failure.
    EXPECT_EQ(form->Text1.text(), "終わり");
  }

  // The order matters at the end of a test: the form, made from host and drive, is destroyed
  // before them.
  DataFolder data;
  kvl::testing::FakeHost host;
  std::unique_ptr<FormKVLQM7DEXPDSETUP2019> form;
};

TEST_F(Build, RecordJIsEntryJJoinedWithItsRaceJockeyHorsePedigreeSaleAndFoalOrder) {
  const std::string id = "0000000001";
  const std::vector<std::string> entries = {testing::Entry(id, kRace1, "J0001", 1), testing::Entry(id, kRace2, "J0002", 2),
                                            testing::Entry(id, kRace3, "J0001", 3)};
  // In another order than the entries, so that a race can be found by its key only, not by its
  // place.
  const std::vector<std::string> races = {testing::Race(kRace3, 7), testing::Race(kRace1, 5), testing::Race(kRace2, 6)};
  const std::string jockey1 = testing::JockeyRecord("J0001", "19700101", "1", "2", "Kanto");
  const std::string jockey2 = testing::JockeyRecord("J0002", "19800202", "2", "1", "Kansai");
  const testing::Horse h{id};
  const std::string horse = testing::HorseRecord(h);
  const std::string sire = testing::BreedingRecord("SIRE0001", "1990", "USA");
  const std::string damDam = testing::BreedingRecord("DD000005", "1985", platform::Sjis("日高"));
  const std::string dam = testing::BreedingRecord("DAM00001", "1995", "JPN");
  const std::string sireSire = testing::BreedingRecord("SS000002", "1980", "IRE");
  const std::string thirteenth = testing::BreedingRecord("P1300013", "1970", "FR");
  const std::string sale = testing::MarketLine(id, "M00001", "Organiser", platform::Sjis("セール"), "20030710",
                                               "20030712", "1", "0012000000");
  data.Write("KETTONUM20200101.dat", testing::IdList({id}));
  data.Entries(id, entries);
  data.Write("RAOPTION1NNEW.dat", testing::Join(races));
  data.Write("KSOPTION1NNEW.dat", jockey1 + jockey2);
  data.Write("UMOPTION1NNEW.dat", horse);
  // Entry 3's ancestor has no record: its block gets the defaults.
  data.Write("HNOPTION1NNEW.dat", damDam + sire + thirteenth + sireSire + dam);
  data.Write("HSOPTION1NLONG.dat", sale);
  // The horse is third in its dam's file, hence foal order "03".
  data.Write("HAHAHAN/DAM00001.dat",
             testing::Join({testing::Offspring("0000000009"), testing::Offspring("0000000008"), testing::Offspring(id)}));
  Calculate();

  const std::vector<std::string> got = data.Expanded(id);
  // 3 records of 1325 bytes. ASSERT, because the loop below indexes three records.
  ASSERT_EQ(data.Read("UMAGOTOEXSETUP/" + id + "EX.dat").size(), 3975u);
  const std::array<const std::string*, 3> raceOf = {&races[1], &races[2], &races[0]};
  const std::array<const std::string*, 3> jockeyOf = {&jockey1, &jockey2, &jockey1};
  for (std::size_t j = 0; j < 3; ++j) {
    Sources s;
    s.entry = &entries[j];
    s.race = raceOf[j];
    s.jockey = jockeyOf[j];
    s.horse = &horse;
    // Blocks do not follow pedigree order: 0 and 1 are entries 0 and 1, but block 3 takes entry 5
    // (DD000005), block 4 entry 2, block 5 entry 13 and block 6 entry 3, SD000003, which has no
    // record.
    s.ancestors = {&sire, &dam, nullptr, &damDam, &sireSire, &thirteenth, nullptr};
    s.saleLine = &sale;
    s.foalOrder = "03";
    EXPECT_EQ(got[j], Expected(s)) << "record " << j + 1;
  }
  // Spare and block 2 are never filled.
  EXPECT_EQ(got[0][510], '\0');
  EXPECT_EQ(got[0].substr(314, 32), std::string(32, '\0'));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Build, TheLastOfTwoMatchingRowsWins) {
  const std::string id = "0000000001";
  const std::string entry = testing::Entry(id, kRace1, "J0001", 1);
  // Meeting and day are not part of the key, so both races match the entry.
  const std::string laterRace = testing::Race(kRace1, 9, "04", "07");  // differs only in meeting and day
  const std::string laterJockey = testing::JockeyRecord("J0001", "19800202", "2", "1", "Kansai");
  testing::Horse first{id}, later{id};
  later.birthDate = "20030303";
  later.breeder = "BRD002";
  const std::string laterHorse = testing::HorseRecord(later);
  const std::string laterSire = testing::BreedingRecord("SIRE0001", "1991", "GB");
  const std::string laterSale = testing::MarketLine(id, "M00002", "B", "B", "20040101", "20040102", "2", "500");
  data.Write("KETTONUM20200101.dat", testing::IdList({id}));
  data.Entries(id, {entry});
  data.Write("RAOPTION1NNEW.dat", testing::Race(kRace1, 5) + laterRace);
  data.Write("KSOPTION1NNEW.dat", testing::JockeyRecord("J0001", "19700101", "1", "2", "Kanto") + laterJockey);
  data.Write("UMOPTION1NNEW.dat", testing::HorseRecord(first) + laterHorse);
  data.Write("HNOPTION1NNEW.dat", testing::BreedingRecord("SIRE0001", "1990", "USA") + laterSire);
  data.Write("HSOPTION1NLONG.dat",
             testing::MarketLine(id, "M00001", "A", "A", "20030101", "20030102", "1", "100") + laterSale);
  Calculate();

  Sources s;
  s.entry = &entry;
  s.race = &laterRace;
  s.jockey = &laterJockey;
  s.horse = &laterHorse;
  s.ancestors[0] = &laterSire;
  s.saleLine = &laterSale;
  s.foalOrder = "00";  // the dam's file does not exist
  const std::vector<std::string> got = data.Expanded(id);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Expected(s));
}

TEST_F(Build, AMissingRaceOrHorseGivesBlanksEvenAfterFoundOnes) {
  const std::string found = "0000000001", missing = "0000000002";
  // A complete entry comes first and the incomplete ones after it, so a race or jockey kept from
  // the entry before would show. The list of horses is ordered the same way.
  const std::vector<std::string> foundEntries = {testing::Entry(found, kRace1, "J0001", 1),
                                                 testing::Entry(found, kNoRace, "J0001", 2),
                                                 testing::Entry(found, kRace2, "J0404", 3)};
  const std::string missingEntry = testing::Entry(missing, kRace1, "J0001", 4);
  const std::string race1 = testing::Race(kRace1, 5), race2 = testing::Race(kRace2, 6);
  const std::string jockey = testing::JockeyRecord("J0001", "19700101", "1", "2", "Kanto");
  const std::string horse = testing::HorseRecord(testing::Horse{found});
  data.Write("KETTONUM20200101.dat", testing::IdList({found, missing}));
  data.Entries(found, foundEntries);
  data.Entries(missing, {missingEntry});
  data.Write("RAOPTION1NNEW.dat", race1 + race2);
  data.Write("KSOPTION1NNEW.dat", jockey);
  data.Write("UMOPTION1NNEW.dat", horse);

  // A second run of the same form starts from nothing either.
  for (int run = 0; run < 2; ++run) {
    Calculate();
    const std::vector<std::string> got = data.Expanded(found);
    ASSERT_EQ(got.size(), 3u);
    Sources s;
    s.horse = &horse;
    s.entry = &foundEntries[0];
    s.race = &race1;
    s.jockey = &jockey;
    s.foalOrder = "00";
    EXPECT_EQ(got[0], Expected(s));
    s.entry = &foundEntries[1];  // race missing: blank race and jockey fields
    // s.jockey still points at a record here, and Expected has to ignore it.
    s.race = nullptr;
    EXPECT_EQ(got[1], Expected(s));
    s.entry = &foundEntries[2];  // race found, jockey missing: blank jockey fields
    s.race = &race2;
    s.jockey = nullptr;
    EXPECT_EQ(got[2], Expected(s));

    // No market line: the defaults, "不明" as its Shift-JIS bytes.
    EXPECT_EQ(got[0].substr(43, 6 + 40), std::string(6, ' ') + "\x95\x73\x96\xbe" + std::string(36, ' '));

    Sources m;  // not in the horse table: blank horse fields and blocks
    // foalOrder stays empty, giving blanks, while the sale fields still get 不明 as for a known
    // horse without a line.
    m.entry = &missingEntry;
    m.race = &race1;
    m.jockey = &jockey;
    const std::vector<std::string> other = data.Expanded(missing);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0], Expected(m));
  }
}

TEST_F(Build, EveryListedHorseGetsAFileOfItsWholeEntriesOnly) {
  const std::string noEntries = "0000000001", emptyEntries = "0000000002", partEntry = "0000000003";
  const std::string entry = testing::Entry(partEntry, kRace1, "J0001", 1);
  // From UMAGOTOEXSETUP the last id would climb two folders, to outsideEX.dat beside the data
  // folder, which is the path checked below.
  data.Write("KETTONUM20200101.dat", testing::IdList({noEntries, emptyEntries, partEntry, "../../outside"}));
  data.Entries(emptyEntries, {});
  data.Write("UMAGOTOEXSETUP/" + emptyEntries + "EX.dat", std::string(2650, 'x'));  // left from an earlier build
  // One whole entry and 400 bytes of another: the part is dropped, giving one record.
  data.Write("UMAGOTOSETUP/" + partEntry + ".dat", entry + entry.substr(0, 400));
  Calculate();

  EXPECT_EQ(data.Read("UMAGOTOEXSETUP/" + noEntries + "EX.dat"), "");
  EXPECT_TRUE(data.Exists("UMAGOTOSETUP/" + noEntries + ".dat"));  // created empty
  EXPECT_EQ(data.Read("UMAGOTOEXSETUP/" + emptyEntries + "EX.dat"), "");
  EXPECT_EQ(data.Expanded(partEntry).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(data.dir.path() / "outsideEX.dat"));
  // A horse id that cannot be a file name is passed over, and said.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("ファイル名にできません: ../../outside"), std::string::npos) << host.messages[0];
  EXPECT_EQ(host.eventsProcessed, 1);  // once per horse with entries
}

// An expanded file from an earlier build is rewritten where it is, not
// deleted and created anew: cut when it was longer, grown when shorter.
TEST_F(Build, AnEarlierExpandedFileIsRewrittenInPlace) {
  const std::string longer = "0000000011", shorter = "0000000012";
  data.Write("KETTONUM20200101.dat", testing::IdList({longer, shorter}));
  data.Entries(longer, {testing::Entry(longer, kRace1, "J0001", 1)});
  data.Entries(shorter, {testing::Entry(shorter, kRace1, "J0001", 2), testing::Entry(shorter, kRace2, "J0001", 3)});
  // Three old records against one new, and below it 10 old bytes against two new records.
  data.Write("UMAGOTOEXSETUP/" + longer + "EX.dat", std::string(3 * 1325, 'x'));
  data.Write("UMAGOTOEXSETUP/" + shorter + "EX.dat", std::string(10, 'x'));
  // A second name of each file sees what is written in place, not a new file.
  std::filesystem::create_hard_link(data.Path("UMAGOTOEXSETUP/" + longer + "EX.dat"), data.dir.path() / "longer");
  std::filesystem::create_hard_link(data.Path("UMAGOTOEXSETUP/" + shorter + "EX.dat"), data.dir.path() / "shorter");
  Calculate();
  const std::string wasLonger = data.Read("UMAGOTOEXSETUP/" + longer + "EX.dat");
  const std::string wasShorter = data.Read("UMAGOTOEXSETUP/" + shorter + "EX.dat");
  EXPECT_EQ(kvl::testing::ReadBytes(data.dir.path() / "longer"), wasLonger);
  EXPECT_EQ(kvl::testing::ReadBytes(data.dir.path() / "shorter"), wasShorter);
  EXPECT_EQ(wasLonger.size(), 1325u);
  EXPECT_EQ(wasShorter.size(), 2 * 1325u);
  // The bytes of files written anew.
  std::filesystem::remove(data.Path("UMAGOTOEXSETUP/" + longer + "EX.dat"));
  std::filesystem::remove(data.Path("UMAGOTOEXSETUP/" + shorter + "EX.dat"));
  Calculate();
  EXPECT_EQ(data.Read("UMAGOTOEXSETUP/" + longer + "EX.dat"), wasLonger);
  EXPECT_EQ(data.Read("UMAGOTOEXSETUP/" + shorter + "EX.dat"), wasShorter);
  EXPECT_TRUE(host.messages.empty());
}

// Of horse ids whose file names differ only in case, the first listed gets
// its expanded file; a later one neither rewrites it nor reads the first
// one's entries, and is said.
TEST_F(Build, ALaterHorseDifferingOnlyInCaseIsPassedOver) {
  const std::string id = "AB00000001";
  // The variant stands between two equal ids: an exact repeat is built again without a message, a
  // difference in case is not built.
  data.Write("KETTONUM20200101.dat", testing::IdList({id, "ab00000001", id}));
  data.Entries(id, {testing::Entry(id, kRace1, "J0001", 1)});
  Calculate();
  EXPECT_EQ(data.Expanded(id).size(), 1u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.Path("UMAGOTOEXSETUP")),
                          std::filesystem::directory_iterator()),
            1);
  // No empty entry file is made for the variant either, unlike for an ordinary horse without one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.Path("UMAGOTOSETUP")),
                          std::filesystem::directory_iterator()),
            1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("同じファイル名になります: ab00000001（AB00000001 と同じ）。この馬の拡張ファイルは書かれていません"),
            std::string::npos)
      << host.messages[0];
  EXPECT_EQ(host.eventsProcessed, 2);  // the horse listed twice, the variant never
}

TEST_F(Build, WithoutAHorseListThereAreNoHorses) {
  Calculate();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(data.Exists("UMOPTION1NNEW.dat"));  // the inputs are still opened, and created
}

TEST_F(Build, AMissingFolderIsSaidAfterTheEnd) {
  std::filesystem::remove_all(data.Path("HAHAHAN"));
  Calculate();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "フォルダがありません: C:\\KVLQM7DPROJECT\\HAHAHAN");
}

// Without the data folder no input can be opened: the folder is named, as
// after every other step, rather than the end text alone.
TEST_F(Build, AMissingDataFolderIsSaidWhenNoInputCouldBeLoaded) {
  std::filesystem::remove_all(data.Path(""));
  Calculate();
  EXPECT_EQ(host.messages, std::vector<std::string>{"フォルダがありません: C:\\KVLQM7DPROJECT\\"});
}

TEST_F(Build, NoOtherStepOrListClickStartsWhileTheBuildLetsEventsIn) {
  const std::string id = "0000000001";
  data.Write("KETTONUM20200101.dat", testing::IdList({id}));
  data.Write("KETTONUM20200101Q.dat", testing::IdList({id}));
  data.Entries(id, {testing::Entry(id, kRace1, "J0001", 1)});
  // Made before Calculate, which then keeps it, so that the list has an item to click.
  form = std::make_unique<FormKVLQM7DEXPDSETUP2019>(host, data.drive);
  form->Load();
  form->List1.AddItem(id + "EX.dat");
  int presses = 0;
  host.onProcessEvents = [&] {
    ++presses;
    form->Command2.Click();
    // Were this to start a build inside the build, events would be processed again and presses
    // would pass 1.
    form->Command1.Click();
    form->List1.Click(0);
  };
  Calculate();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(form->List1.items().size(), 1u);  // "表示" did not run
  EXPECT_FALSE(data.Exists("KIJUNTIME.dat"));
  EXPECT_EQ(form->EXPFG.cols(), 3);           // nor did the viewer
  EXPECT_FALSE(host.busy());
}

// The build on several threads leaves the files and says the messages of the
// build on one: horses of every kind (a repeat, a case variant, an id that
// is no file name, an entry file or an expanded file that cannot be opened)
// mixed among many ordinary ones.
TEST(BuildOnThreads, GivesTheFilesAndMessagesOfOneThread) {
  // What a build leaves to compare; each run has its own folder, host and form, so nothing passes
  // between runs.
  struct Outcome {
    std::map<std::string, std::string> files;
    std::vector<std::string> messages;
    int eventsProcessed = 0;
  };
  auto run = [](unsigned threads) {
    kvl::testing::ThreadCount count(threads);
    DataFolder data;
    std::vector<std::string> ids;
    std::vector<std::string> races;
    for (int h = 1; h <= 60; ++h) {
      const std::string id = "00000000" + std::string(h < 10 ? "0" : "") + std::to_string(h);
      ids.push_back(id);
      std::vector<std::string> entries;
      // 0 to 4 entries; every fifth horse gets an empty entry file.
      for (int j = 0; j < h % 5; ++j) {
        // Horses 20 apart share race keys: 7, 27 and 47 have two entries each and add the same two
        // races with different bytes, so the last matching row has to win on any number of
        // threads.
        const testing::RaceKey race{"0" + std::to_string(1 + j), "2005", "06" + std::to_string(10 + h % 20), "11"};
        entries.push_back(testing::Entry(id, race, "J0001", h * 10 + j));
        races.push_back(testing::Race(race, h + j));
      }
      data.Entries(id, entries);
    }
    data.Write("RAOPTION1NNEW.dat", testing::Join(races));
    // Each insert moves the later ids by one, so the positions are those at the time of the
    // insert. ids[3] is horse 4, which has four entries.
    ids.insert(ids.begin() + 10, ids[3]);          // listed again
    ids.insert(ids.begin() + 20, "bad/id");        // no file name
    ids.insert(ids.begin() + 30, "AB00000001");
    ids.insert(ids.begin() + 40, "ab00000001");    // a case variant
    ids.insert(ids.begin() + 50, "0000000099");    // no entry file: made empty
    // A directory in the file's place makes the open fail.
    std::filesystem::create_directory(data.Path("UMAGOTOEXSETUP/0000000007EX.dat"));
    std::filesystem::remove(data.Path("UMAGOTOSETUP/0000000044.dat"));
    std::filesystem::create_directory(data.Path("UMAGOTOSETUP/0000000044.dat"));
    data.Write("KETTONUM20200101.dat", testing::IdList(ids));
    kvl::testing::FakeHost host;
    FormKVLQM7DEXPDSETUP2019 form(host, data.drive);
    form.Load();
    form.Command1.Click();
    // The whole tree is read, so a file made by one run only also shows.
    return Outcome{kvl::testing::TreeBytes(data.dir.path()), host.messages, host.eventsProcessed};
  };
  const Outcome one = run(1);
  // The reports of all horses share one message. The two checks after it make sure that failures
  // really occur, or equal messages would prove little.
  ASSERT_EQ(one.messages.size(), 1u);
  EXPECT_NE(one.messages[0].find("bad/id"), std::string::npos);
  EXPECT_NE(one.messages[0].find("0000000007EX.dat"), std::string::npos);
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const Outcome many = run(threads);
    EXPECT_EQ(many.files, one.files);
    EXPECT_EQ(many.messages, one.messages);
    EXPECT_EQ(many.eventsProcessed, one.eventsProcessed);
  }
}

}  // namespace
}  // namespace kvl::expanded
