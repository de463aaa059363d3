// The delivery generator, run as the tests and the main job run it: its
// command line, its determinism, the shape of the delivery, the download's
// expected raw files (cut and built again with the records code), the keys
// that join, the values the later steps need, and the outside inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/files.h"
#include "platform/convert.h"
#include "platform/sjis.h"
#include "records/cut.h"
#include "records/fields.h"
#include "records/hs.h"
#include "records/kinds.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kvl::records {
namespace {

// The name of a stored kind's raw file in the data folder.
std::string RawFileName(const StoredKind& kind) {
  // Slots count from 1 and the table from 0, so slot 1 reads entry 0; a kind with slot 0 would
  // index far outside the table.
  const std::string_view path = formats::files::kRawFiles[static_cast<std::size_t>(kind.slot - 1)];
  // The table's paths use backslashes. Where a path has none, rfind gives npos, and npos + 1 wraps
  // to 0, so the whole path is returned as the name.
  return std::string(path.substr(path.rfind('\\') + 1));
}

namespace fs = std::filesystem;
using kvl::testing::ReadBytes;
using kvl::testing::TempDir;

// Runs kvlgen with `args`.
kvl::testing::ProgramOutcome RunGenerator(const std::vector<std::string>& args) {
  return kvl::testing::RunProgram(kvl::testing::BuiltProgram("kvlgen"), args);
}

// Every file of a folder tree, by path relative to it.
std::map<std::string, std::string> FilesOf(const fs::path& root) {
  // Paths are keyed relative to the root so that trees under different roots can be compared
  // directly. Folders are left out, so an empty folder makes no difference between two trees.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadBytes(e.path());
  return files;
}

// One delivered record with its line end, and the file it came in. `bytes` is a view into the
// contents held by the suite's file list, so it is good only while that list exists and is not
// changed.
struct Delivered {
  std::string file;
  std::string_view bytes;
};

// One small delivery with its expectation and outside inputs, shared by the
// tests that only read it.
class Generated : public ::testing::Test {
 protected:
  // Runs once for each suite that uses the fixture. A derived fixture with its own suite name
  // inherits it and so runs the generator again, which is why the shared pointers are assigned
  // anew here and released in the teardown.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    const fs::path root = dir_->path();
    // Neither a seed nor a size is given, so the tests of this fixture look at the generator's
    // default delivery.
    const auto run = RunGenerator(
        {(root / "out").string(), "--expect", (root / "expect").string(), "--outside", (root / "outside").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(root / "out")) names.push_back(e.path());
    // A directory iterator gives no fixed order. Sorting by path makes the file names decide the
    // delivery order, on which the record order, the expected raw files and the interleaving test
    // all depend.
    std::sort(names.begin(), names.end());
    expected_ = new std::map<std::string, std::string>;
    files_ = new std::vector<std::pair<std::string, std::string>>;
    // All files are read in before the first record view is taken below. Adding to this vector
    // later could move its strings and leave views of short contents dangling.
    for (const fs::path& p : names) files_->push_back({p.filename().string(), ReadBytes(p)});
    records_ = new std::vector<Delivered>;
    for (const auto& [name, bytes] : *files_) {
      std::string_view rest = bytes;
      // Cuts the file after each CR LF. A tail without a line end still becomes a record instead
      // of being dropped, so that the test of lengths and endings sees it; an empty file gives no
      // record.
      while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::size_t n = end == std::string_view::npos ? rest.size() : end + 2;
        records_->push_back({name, rest.substr(0, n)});
        rest.remove_prefix(n);
      }
    }
  }
  static void TearDownTestSuite() {
    delete records_;
    delete files_;
    delete expected_;
    dir_.reset();
  }

  static fs::path Path(const std::string& sub) { return dir_->path() / sub; }
  // An expected raw file, read once per suite.
  static const std::string& Expected(const std::string& name) {
    // Reads a file at its first use and keeps it. Inserting into a std::map does not move the
    // entries already there, so the returned reference, and the views cut from it, stay good while
    // other raw files are loaded.
    auto it = expected_->find(name);
    if (it == expected_->end()) it = expected_->emplace(name, ReadBytes(Path("expect") / name)).first;
    return it->second;
  }
  static std::string Outside(const std::string& name) { return ReadBytes(Path("outside") / name); }
  static std::string_view Kind(const Delivered& r) { return r.bytes.substr(0, 2); }

  // The stored records of a raw file, one view per record.
  static std::vector<std::string_view> Split(const std::string& bytes, int length) {
    std::vector<std::string_view> out;
    // Stops at the last whole record and silently leaves a shorter tail: 450 bytes at length 200
    // give two views. A caller that must notice a tail checks the size modulo the length itself.
    // The views point into `bytes`, so a temporary string must not be passed if the result
    // outlives the call.
    for (std::size_t i = 0; i + static_cast<std::size_t>(length) <= bytes.size(); i += static_cast<std::size_t>(length))
      out.push_back(std::string_view(bytes).substr(i, static_cast<std::size_t>(length)));
    return out;
  }
  static std::string_view At(std::string_view record, Field f) { return records::FieldText(record, f); }

  static std::unique_ptr<TempDir> dir_;
  static std::vector<std::pair<std::string, std::string>>* files_;
  static std::vector<Delivered>* records_;
  static std::map<std::string, std::string>* expected_;
};

std::unique_ptr<TempDir> Generated::dir_;
std::map<std::string, std::string>* Generated::expected_ = nullptr;
std::vector<std::pair<std::string, std::string>>* Generated::files_ = nullptr;
std::vector<Delivered>* Generated::records_ = nullptr;

// The second run writes over an earlier delivery, whose files must not
// stay behind to be served with the new ones.
TEST(Kvlgen, SameSeedAndSizeGiveTheSameBytes) {
  TempDir dir;
  fs::create_directories(dir.path() / "b" / "out");
  // A file left from an earlier delivery. If the generator kept it, tree "b" would hold one file
  // more than "a", or differ in this one.
  kvl::testing::WriteBytes(dir.path() / "b" / "out" / "0999_RACE.dat", "RA");
  for (const char* run : {"a", "b", "c"}) {
    // "a" and "b" share seed 7 and must agree; "c" takes seed 8 and must differ.
    const std::string seed = std::string(run) == "c" ? "8" : "7";
    const fs::path root = dir.path() / run;
    const auto r = RunGenerator({(root / "out").string(), "--seed", seed, "--expect", (root / "expect").string(),
                                 "--outside", (root / "outside").string()});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const auto a = FilesOf(dir.path() / "a"), b = FilesOf(dir.path() / "b"), c = FilesOf(dir.path() / "c");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.size(), b.size());
  // Equal counts, together with every file of "a" being in "b" with the same bytes, make the trees
  // equal. Comparing file by file names the one that differs instead of printing whole contents,
  // and count() comes first because at() throws on a missing name.
  for (const auto& [name, bytes] : a) EXPECT_TRUE(b.count(name) && b.at(name) == bytes) << name;
  EXPECT_NE(a, c) << "another seed gives another delivery";
}

TEST(Kvlgen, ScaleIsAFractionOfTheFullSize) {
  TempDir dir;
  const auto r =
      RunGenerator({(dir.path() / "out").string(), "--scale", "0.001", "--expect", (dir.path() / "expect").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // 138 races and 190 horses at a thousandth of the national scale.
  const std::string ra = ReadBytes(dir.path() / "expect" / "RA20200101.dat");
  const std::string um = ReadBytes(dir.path() / "expect" / "UM20200101.dat");
  // Dividing by the record length counts records, not distinct races, so a race delivered again
  // raises the number. The bounds therefore leave room above the 138: from 138 up to 206 records
  // pass, as 138 * 3 / 2 is 207.
  EXPECT_GE(ra.size() / ra::kLength, 138u);
  EXPECT_LT(ra.size() / ra::kLength, 138u * 3 / 2);
  EXPECT_GE(um.size() / um::kLength, 190u);
}

TEST(Kvlgen, RejectsBadArgumentsWithStatus2) {
  TempDir dir;
  const std::string out = (dir.path() / "out").string();
  // The cases cover a missing output folder, a second one, options without their value, values out
  // of range or not numbers, an unknown option, and size and scale together. "1e-3" is refused for
  // its notation: the same value written as 0.001 is accepted in the test above.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {out, "--size", "huge"},
      {out, "--size"},
      {out, "--scale", "0"},
      {out, "--scale", "1.5"},
      {out, "--scale", "-0.5"},
      {out, "--scale", "1e-3"},
      {out, "--scale", "abc"},
      {out, "--size", "small", "--scale", "0.5"},
      {out, "--seed", "-1"},
      {out, "--seed", "x"},
      {out, "--expect"},
      {out, "--bogus"},
      {out, out + "2"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    const auto r = RunGenerator(args);
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_NE(r.err.find("kvlgen: "), std::string::npos) << shown;
    // Arguments must be refused before anything is written. The cases share one output path, so a
    // case that creates the folder makes the later ones fail here too; the first failure is the
    // one to look at.
    EXPECT_FALSE(fs::exists(out)) << shown;
  }
}

// The delivered length of every kind the delivery holds, those the download
// passes over included.
const std::map<std::string_view, std::size_t>& DeliveredLengths() {
  // The lengths include the two bytes of the line end. A new kind in the delivery needs an entry
  // here, as a record of an unlisted kind fails the test below.
  static const std::map<std::string_view, std::size_t> lengths = {
      {"RA", 1272}, {"SE", 555}, {"UM", 1609}, {"HN", 251},  {"SK", 208},  {"KS", 4173}, {"CH", 3862},
      {"BR", 545},  {"BN", 477}, {"HS", 200},  {"O1", 962}, {"WE", 42}, {"TK", 21657}, {"YS", 382}, {"HC", 60}};
  return lengths;
}

TEST_F(Generated, EveryRecordHasItsDeliveredLengthAndEndsInItsOnlyCrLf) {
  std::map<std::string_view, int> seen;
  for (const Delivered& r : *records_) {
    const auto it = DeliveredLengths().find(Kind(r));
    // Must be a fatal check, since the next line reads through the iterator.
    ASSERT_NE(it, DeliveredLengths().end()) << r.file << " holds a record of kind " << Kind(r);
    ASSERT_EQ(r.bytes.size(), it->second) << r.file << " " << Kind(r);
    ASSERT_TRUE(r.bytes.ends_with("\r\n")) << r.file;
    // Looks for the first CR or LF of either sort. The records were already split at the first CR
    // LF pair, so what this adds is finding a lone CR or LF inside a record.
    ASSERT_EQ(r.bytes.find_first_of("\r\n"), r.bytes.size() - 2) << r.file << " " << Kind(r);
    ++seen[Kind(r)];
  }
  // Each kind seen was found in the table, so equal counts mean that no listed kind is absent from
  // the delivery.
  EXPECT_EQ(seen.size(), DeliveredLengths().size()) << "every kind, the passed-over ones too";
}

TEST_F(Generated, FilesAreFewDozenInDeliveryOrderWithKindsInterleaved) {
  EXPECT_GE(files_->size(), 20u);
  EXPECT_LE(files_->size(), 80u);
  int empty = 0;
  std::map<std::string, std::set<std::string_view>> kindsOf;
  for (const auto& [name, bytes] : *files_) {
    EXPECT_NE(name[0], '.');
    empty += bytes.empty() ? 1 : 0;
  }
  // At least one file is empty, so that a reader of the delivery also meets a file without
  // records.
  EXPECT_GE(empty, 1);
  for (const Delivered& r : *records_) kindsOf[r.file].insert(Kind(r));
  // Race files hold races, entries and odds; horse files several kinds.
  int mixed = 0;
  for (const auto& [file, kinds] : kindsOf) mixed += kinds.size() >= 3 ? 1 : 0;
  EXPECT_GE(mixed, 3);
  // Entries come in several files, with other kinds' files between them.
  std::vector<bool> holdsEntries;
  // The flags follow the sorted file order. An empty file has no entry in the kinds map; count()
  // is asked first so that the subscript does not add one.
  for (const auto& [name, bytes] : *files_) holdsEntries.push_back(kindsOf.count(name) && kindsOf[name].count("SE"));
  int runs = 0;
  // Counts where a stretch of entry files begins: a file with entries whose predecessor has none,
  // or the very first file. Flags yes, yes, no, yes give 2.
  for (std::size_t i = 0; i < holdsEntries.size(); ++i) runs += holdsEntries[i] && (i == 0 || !holdsEntries[i - 1]) ? 1 : 0;
  EXPECT_GE(runs, 3);
  std::uintmax_t total = 0;
  for (const auto& [name, bytes] : *files_) total += bytes.size();
  // 10u << 20 is 10 MiB, or 10,485,760 bytes.
  EXPECT_LT(total, 10u << 20) << "the small size stays small";
}

// The expectation states the narrowing independently of the records code:
// cutting and building every delivered record must give it byte for byte.
TEST_F(Generated, ExpectedRawFilesAreTheDeliveredRecordsCutAndBuilt) {
  for (const StoredKind& kind : kStoredKinds) {
    std::string built, record;
    FieldList fields;
    int n = 0;
    for (const Delivered& r : *records_) {
      // Records of other kinds are passed over, so each raw file holds its kind's records in
      // delivery order with repeats kept. Sorting or removing duplicates at this stage would break
      // the comparison.
      if (Kind(r) != kind.kind) continue;
      Cut(*kind.layout, r.bytes, fields);
      Build(*kind.layout, fields, record);
      built += record;
      ++n;
    }
    const std::string name = RawFileName(kind);
    const std::string& expected = Expected(name);
    // Without this check a kind absent from the delivery would pass, as an empty expected file
    // equals an empty result.
    EXPECT_GT(n, 0) << name;
    EXPECT_EQ(expected.size(), built.size()) << name;
    // Compared inside EXPECT_TRUE so that a difference does not print two whole raw files; the
    // size check before it gives a first hint.
    EXPECT_TRUE(expected == built) << name << " differs from the delivery cut and built";
  }
  std::string lines;
  for (const Delivered& r : *records_)
    if (Kind(r) == "HS") lines += r.bytes;
  // Market lines are not cut or rebuilt: the expected file is the delivered lines joined
  // unchanged, line ends included.
  EXPECT_EQ(Expected("HS20200101.dat"), lines);
}

// The stored records of each kind, from the expected raw files.
class Stored : public Generated {
 protected:
  // The views point into the cached expected file, so they stay good until the suite's teardown,
  // also after other kinds are loaded.
  static std::vector<std::string_view> Of(const StoredKind& kind) {
    return Split(Expected(RawFileName(kind)), kind.recordLength);
  }
  // The lookup's result is dereferenced unchecked, so the name must be that of a stored kind.
  static std::vector<std::string_view> Of(std::string_view kind) { return Of(*FindStoredKind(kind)); }
  template <typename F>
  static std::set<std::string_view> Keys(std::string_view kind, F field) {
    // A set, so repeated versions of a record count as one key. The keys are views with the
    // lifetime of the cached raw file.
    std::set<std::string_view> keys;
    for (std::string_view r : Of(kind)) keys.insert(field(r));
    return keys;
  }
};

TEST_F(Stored, EntriesNameExistingRacesHorsesJockeysTrainersAndOwners) {
  const auto races = Keys("RA", [](std::string_view r) { return At(r, ra::kRaceId); });
  const auto horses = Keys("UM", [](std::string_view r) { return At(r, um::kHorseId); });
  const auto jockeys = Keys("KS", [](std::string_view r) { return At(r, ks::kJockeyCode); });
  const auto trainers = Keys("CH", [](std::string_view r) { return At(r, ch::kTrainerCode); });
  const auto owners = Keys("BN", [](std::string_view r) { return At(r, bn::kOwnerCode); });
  const auto breeders = Keys("BR", [](std::string_view r) { return At(r, br::kBreederCode); });
  // Every stored version is checked, not just the one a later deduplication would keep, so a
  // superseded entry may not name a missing race or person either.
  for (std::string_view e : Of("SE")) {
    ASSERT_TRUE(races.count(At(e, se::kRaceId))) << At(e, se::kRaceId);
    ASSERT_TRUE(horses.count(At(e, se::kHorseId))) << At(e, se::kHorseId);
    ASSERT_TRUE(jockeys.count(At(e, se::kJockeyCode))) << At(e, se::kJockeyCode);
    ASSERT_TRUE(trainers.count(At(e, se::kTrainerCode))) << At(e, se::kTrainerCode);
    ASSERT_TRUE(owners.count(At(e, se::kOwnerCode))) << At(e, se::kOwnerCode);
  }
  for (std::string_view h : Of("UM")) {
    ASSERT_TRUE(trainers.count(At(h, um::kTrainerCode)));
    ASSERT_TRUE(owners.count(At(h, um::kOwnerCode)));
    ASSERT_TRUE(breeders.count(At(h, um::kBreederCode)));
  }
  for (std::string_view j : Of("KS")) ASSERT_TRUE(trainers.count(At(j, ks::kTrainerCode)));
}

TEST_F(Stored, OffspringAndMarketLinesNameTheirHorsesBreedersAndParents) {
  const auto breeders = Keys("BR", [](std::string_view r) { return At(r, br::kBreederCode); });
  std::map<std::string_view, std::string_view> offspring;  // horse id -> stored record
  for (std::string_view s : Of("SK")) {
    ASSERT_TRUE(breeders.count(At(s, sk::kBreederCode))) << At(s, sk::kBreederCode);
    // A repeated horse id overwrites the earlier record, so the last stored version is the one the
    // horses and market lines are compared with.
    offspring[At(s, sk::kHorseId)] = s;
  }
  for (std::string_view h : Of("UM")) {
    const auto it = offspring.find(At(h, um::kHorseId));
    ASSERT_NE(it, offspring.end()) << "every race horse is someone's offspring";
    // Pedigree number 0 is the sire and 1 the dam. Both must agree in every stored version of the
    // horse.
    EXPECT_EQ(At(it->second, sk::kSireNumber), At(h, um::PedigreeNumber(0)));
    EXPECT_EQ(At(it->second, sk::kDamNumber), At(h, um::PedigreeNumber(1)));
  }
  const std::string& lines = Expected("HS20200101.dat");
  // Split would leave out a partial last line without a word, so whole lines are made sure of
  // first.
  ASSERT_EQ(lines.size() % hs::kLength, 0u);
  for (std::string_view line : Split(lines, hs::kLength)) {
    const auto it = offspring.find(At(line, hs::kHorseId));
    ASSERT_NE(it, offspring.end()) << At(line, hs::kHorseId);
    // The lines keep the delivered ten characters of both parents.
    EXPECT_EQ(Narrow(Narrowing::kBreedingNumber, At(line, hs::kSireBreedingNumber)), At(it->second, sk::kSireNumber));
    EXPECT_EQ(Narrow(Narrowing::kBreedingNumber, At(line, hs::kDamBreedingNumber)), At(it->second, sk::kDamNumber));
  }
}

// Ancestors are breeding horses whose eight stored characters stand for one
// delivered number each; the sires are all there, a few dams by design not,
// and an unknown dam is all zeros.
TEST_F(Stored, PedigreesNameBreedingHorsesByUniqueNarrowedNumbers) {
  // Maps a stored number to the ten delivered characters it came from. The key is a copy because
  // `record` is rebuilt for each horse; the value can be a view, as the delivered bytes stay in
  // place.
  std::map<std::string, std::string_view> deliveredOf;
  FieldList fields;
  std::string record;
  for (const Delivered& r : *records_) {
    if (Kind(r) != "HN") continue;
    const std::string_view number = r.bytes.substr(static_cast<std::size_t>(FindDelivered(hn::kRows, "BreedingNumber").offset), 10);
    Cut(hn::kLayout, r.bytes, fields);
    Build(hn::kLayout, fields, record);
    // emplace leaves an existing entry alone and returns it. A breeding horse delivered twice
    // therefore compares equal to itself, while two different delivered numbers with the same
    // stored form fail the check below.
    auto [it, fresh] = deliveredOf.emplace(std::string(At(record, hn::kBreedingNumber)), number);
    ASSERT_TRUE(fresh || it->second == number) << "two breeding numbers narrow to " << it->first;
  }
  const auto known = Keys("HN", [](std::string_view r) { return At(r, hn::kBreedingNumber); });
  int unknownDams = 0, missingDams = 0, horses = 0;
  for (std::string_view h : Of("UM")) {
    ++horses;
    ASSERT_TRUE(known.count(At(h, um::PedigreeNumber(0)))) << "sire " << At(h, um::PedigreeNumber(0));
    const std::string_view dam = At(h, um::PedigreeNumber(1));
    // The all-zero number is sorted out first; otherwise an unknown dam would be counted among the
    // numbers that have no breeding record.
    if (dam == "00000000") {
      ++unknownDams;
    } else if (!known.count(dam)) {
      ++missingDams;
    }
  }
  EXPECT_GE(unknownDams, 1);
  EXPECT_GE(missingDams, 1);
  // Fewer than one horse record in ten may have such a dam: with 200 records, at most 19.
  EXPECT_LT(missingDams * 10, horses);
}

TEST_F(Stored, RacesCoverCoursesDaysTracksGoingsAndDistanceBands) {
  std::set<std::string> courseDays, tracks, goings, bands;
  for (std::string_view r : Of("RA")) {
    // Just the races of data kind "7" count towards the coverage, so a combination found only in
    // another data kind does not satisfy the test.
    if (At(r, ra::kDataKind) != "7") continue;
    const auto date = platform::ParseDate(At(r, ra::kRaceYear), At(r, ra::kRaceMonthDay).substr(0, 2), At(r, ra::kRaceMonthDay).substr(2));
    ASSERT_TRUE(date);
    // Saturday is told apart from the other days because each course must have both.
    courseDays.insert(std::string(At(r, ra::kRacecourseCode)) + (platform::Weekday(*date) == 6 ? " Saturday" : " other"));
    const int track = std::stoi(std::string(At(r, ra::kTrackCode)));
    // Track codes up to 22 are turf, 23 to 29 dirt and 51 to 59 jumps. Codes 30 to 50 and those
    // above 59 become "none", which the last check of the test refuses.
    const std::string surface = track <= 22 ? "turf" : track <= 29 ? "dirt" : track >= 51 && track <= 59 ? "jumps" : "none";
    tracks.insert(surface + " " + std::string(At(r, ra::kTrackCode)));
    // Both going codes are collected for every race whatever its surface, so the dirt goings may
    // come from turf races and the other way round.
    goings.insert("turf " + std::string(At(r, ra::kTurfGoingCode)));
    goings.insert("dirt " + std::string(At(r, ra::kDirtGoingCode)));
    const int metres = std::stoi(std::string(At(r, ra::kDistance)));
    // The upper bounds belong to their band: 1600 metres is short, 1601 to 2200 middle, 2201 long.
    // Jump races have no band.
    if (surface != "jumps") bands.insert(surface + (metres <= 1600 ? " short" : metres <= 2200 ? " middle" : " long"));
  }
  for (int c = 1; c <= 10; ++c) {
    const std::string code = (c < 10 ? "0" : "") + std::to_string(c);
    EXPECT_TRUE(courseDays.count(code + " Saturday")) << code;
    EXPECT_TRUE(courseDays.count(code + " other")) << code;
  }
  for (const char* t : {"turf 10", "turf 11", "turf 17", "turf 22", "dirt 23", "dirt 24", "dirt 29", "jumps 51", "jumps 59"})
    EXPECT_TRUE(tracks.count(t)) << t;
  for (const char* s : {"turf", "dirt"})
    for (const char* g : {"1", "2", "3", "4"}) EXPECT_TRUE(goings.count(std::string(s) + " " + g)) << s << g;
  for (const char* s : {"turf", "dirt"})
    for (const char* b : {" short", " middle", " long"}) EXPECT_TRUE(bands.count(std::string(s) + b)) << s << b;
  for (const auto& t : tracks) EXPECT_FALSE(t.starts_with("none")) << t;
}

// Every kind repeats keys with other creation dates, and among the repeats
// are data kinds the deduplication does not keep.
TEST_F(Stored, KeysRepeatWithOtherDatesAndDataKinds) {
  struct Case {
    std::string_view kind;
    std::vector<Field> key;
    // The data kinds that survive, one character each: "12" keeps "1" and "2".
    std::string_view kept;  // empty: every data kind is kept
  };
  const std::vector<Case> cases = {
      {"RA", {ra::kRaceYear, ra::kRaceMonthDay, ra::kRacecourseCode, ra::kRaceNumber}, "7BA"},
      {"SE", {se::kRaceYear, se::kRaceMonthDay, se::kRaceNumber, se::kHorseNumber, se::kHorseId}, "7BA"},
      {"UM", {um::kHorseId}, "12349"},
      {"HN", {hn::kBreedingNumber}, "12"},
      {"SK", {sk::kHorseId}, "12"},
      {"KS", {ks::kJockeyCode}, "12"},
      {"CH", {ch::kTrainerCode}, "12"},
      {"BR", {br::kBreederCode}, ""},
      {"BN", {bn::kOwnerCode}, ""},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::vector<std::string_view>> byKey;
    for (std::string_view r : Of(c.kind)) {
      std::string key;
      for (Field f : c.key) key += At(r, f);
      byKey[key].push_back(r);
    }
    int repeated = 0, otherDates = 0, mixedKinds = 0;
    // Both fields are looked up in the record head, so one position serves every kind in the
    // table.
    const Field made = Find(kRecordId, "MadeDate");
    const Field dataKind = Find(kRecordId, "DataKind");
    for (const auto& [key, rs] : byKey) {
      if (rs.size() < 2) continue;
      ++repeated;
      std::set<std::string_view> dates, kinds;
      bool dropped = false;
      for (std::string_view r : rs) {
        dates.insert(At(r, made));
        kinds.insert(At(r, dataKind));
        // True once one version has a data kind outside the kept ones. For a kind that keeps
        // everything it stays false.
        dropped = dropped || (!c.kept.empty() && c.kept.find(At(r, dataKind)) == std::string_view::npos);
      }
      otherDates += dates.size() > 1 ? 1 : 0;
      // Needs two different data kinds and one of them dropped. With "12" kept, versions "1" and
      // "2" differ but do not count, while "1" and "0" do.
      mixedKinds += kinds.size() > 1 && dropped ? 1 : 0;
    }
    EXPECT_GE(repeated, 2) << c.kind;
    EXPECT_GE(otherDates, 2) << c.kind;
    if (!c.kept.empty()) {
      EXPECT_GE(mixedKinds, 1) << c.kind;
    }
  }
}

TEST_F(Stored, EntriesHoldResultsScratchingsAndCorrectedVersions) {
  std::set<std::string_view> abnormal;
  int timed = 0, placedLower = 0;
  std::map<std::string, std::set<std::string_view>> horsesOfSlot;  // race, horse number, jockey
  for (std::string_view e : Of("SE")) {
    abnormal.insert(At(e, se::kAbnormalityCode));
    timed += At(e, se::kFinishTime) != "0000" ? 1 : 0;
    // Counts entries whose final order differs from the order of arrival.
    placedLower += At(e, se::kArrivalOrder) != At(e, se::kFinalOrder) ? 1 : 0;
    // A ride is identified by race, horse number and jockey, without the horse's id. The ids are
    // gathered in a set, so the same entry delivered twice adds nothing, and a second id shows a
    // correction.
    if (At(e, se::kDataKind) == "7")
      horsesOfSlot[std::string(At(e, se::kRaceId)) + std::string(At(e, se::kHorseNumber)) + std::string(At(e, se::kJockeyCode))].insert(
          At(e, se::kHorseId));
  }
  for (const char* code : {"0", "1", "2", "4"}) EXPECT_TRUE(abnormal.count(code)) << code;
  EXPECT_GT(timed, 1000);
  EXPECT_GE(placedLower, 1);
  // An entry first delivered under another horse's id: two kept versions of
  // one ride.
  int corrected = 0;
  for (const auto& [slot, horses] : horsesOfSlot) corrected += horses.size() > 1 ? 1 : 0;
  EXPECT_GE(corrected, 2);
}

TEST_F(Stored, SomeLongNamesAreCutThroughADoubleByteCharacter) {
  for (const auto& [kind, field] : {std::pair{"UM", FindDelivered(um::kRows, "BreederName")}, std::pair{"BR", FindDelivered(br::kRows, "BreederName")}}) {
    int split = 0, whole = 0;
    for (const Delivered& r : *records_) {
      if (Kind(r) != kind) continue;
      // Taken from the delivered record, where the name is still whole: the field's 72 bytes.
      const std::string_view name = r.bytes.substr(static_cast<std::size_t>(field.offset), 72);
      // A name ending in a blank does not fill the field, so cutting it would prove nothing. For a
      // full name the cut after byte 70 falls either inside a double-byte character or between two
      // characters, and both must occur.
      if (name.back() == ' ') continue;
      (platform::EndsInsideCharacter(name.substr(0, 70)) ? split : whole) += 1;
    }
    EXPECT_GE(split, 1) << kind;
    EXPECT_GE(whole, 1) << kind;
  }
}

TEST_F(Stored, SomeFemaleLinesAreTwelveDeepAndOthersShort) {
  std::map<std::string_view, std::string_view> damOf;  // mares with a known dam
  for (std::string_view r : Of("HN"))
    if (At(r, hn::kSexCode) == "2" && At(r, hn::kDamBreedingNumber) != "00000000") damOf[At(r, hn::kBreedingNumber)] = At(r, hn::kDamBreedingNumber);
  std::map<int, int> depths;
  for (const auto& [mare, dam] : damOf) {
    int found = 0;
    // Climbs from dam to dam while the dam is herself a mare with a known dam. If A's dam is B,
    // B's dam is C and C has none known, A scores 1. The limit of 11 also ends the climb should a
    // line lead back to itself.
    for (std::string_view d = dam; found < 11 && damOf.count(d); d = damOf[d]) ++found;
    ++depths[found];
  }
  // The subscript gives 0 for a depth no mare has, so a missing depth fails the count instead of
  // the lookup.
  EXPECT_GE(depths[11], 5) << "all eleven look-ups succeed";
  int shortLines = 0;
  for (int k = 0; k <= 3; ++k) shortLines += depths[k];
  EXPECT_GE(shortLines, 5);
}

TEST_F(Stored, HorsesCountTheirEntriesAndSomeDeregisteredNeverRan) {
  std::map<std::string_view, int> entries;
  std::set<std::string> seen;
  for (std::string_view e : Of("SE")) {
    const std::string key = std::string(At(e, se::kRaceId)) + std::string(At(e, se::kHorseId));
    // Each race of a horse counts once, however many versions of the entry are stored. Data kind
    // "2" is tested first, so such a version does not mark the race as seen and a later version
    // still counts.
    if (At(e, se::kDataKind) != "2" && seen.insert(key).second) ++entries[At(e, se::kHorseId)];
  }
  int deregisteredWithout = 0, listed = 0, matching = 0;
  for (std::string_view h : Of("UM")) {
    const std::string_view count = At(h, um::kRegisteredRaceCount);
    if (At(h, um::kDeregisteredFlag) == "1" && count == "000") ++deregisteredWithout;
    // The counts are compared just for data kind "1" with a count above zero.
    if (At(h, um::kDataKind) != "1" || count == "000") continue;
    ++listed;
    matching += std::stoi(std::string(count)) == entries[At(h, um::kHorseId)] ? 1 : 0;
  }
  EXPECT_GE(deregisteredWithout, 3);
  // More than 80 percent must agree. With no record listed this reads 0 > 0 and fails, so the
  // check cannot pass on nothing.
  EXPECT_GT(matching * 10, listed * 8) << "most horse records count the horse's entries";
}

// The inputs prepared outside: stored layouts of whole records, fewer keys
// than the delivery has, a few keys twice.
TEST_F(Stored, OutsideInputsHaveTheStoredLayoutsWithGapsAndRepeats) {
  struct Case {
    const char* file;
    std::string_view kind;
    std::vector<Field> key;
  };
  const std::vector<Case> cases = {
      {"RAOPTION1NNEW.dat", "RA", {ra::kRacecourseCode, ra::kRaceYear, ra::kRaceMonthDay, ra::kRaceNumber}},
      {"UMOPTION1NNEW.dat", "UM", {um::kHorseId}},
      {"KSOPTION1NNEW.dat", "KS", {ks::kJockeyCode}},
      {"HNOPTION1NNEW.dat", "HN", {hn::kBreedingNumber}},
  };
  for (const Case& c : cases) {
    const StoredKind& kind = *FindStoredKind(c.kind);
    const std::string bytes = Outside(c.file);
    ASSERT_EQ(bytes.size() % static_cast<std::size_t>(kind.recordLength), 0u) << c.file;
    auto keyOf = [&c](std::string_view r) {
      std::string key;
      for (Field f : c.key) key += At(r, f);
      return key;
    };
    std::map<std::string, int> outside;
    std::map<std::string, std::string_view> last;
    for (std::string_view r : Split(bytes, kind.recordLength)) {
      ASSERT_EQ(r.substr(0, 2), c.kind) << c.file;
      ASSERT_TRUE(r.ends_with("\r\n")) << c.file;
      ++outside[keyOf(r)];
      // The later record overwrites the earlier, so this ends as the last record in file order for
      // each key.
      last[keyOf(r)] = r;
    }
    std::set<std::string> delivered;
    std::set<std::string_view> storedRecords;
    for (std::string_view r : Of(kind)) {
      delivered.insert(keyOf(r));
      storedRecords.insert(r);
    }
    int missing = 0, twice = 0;
    // Counts the gaps: keys the delivery has and the outside file lacks.
    for (const std::string& k : delivered) missing += outside.count(k) ? 0 : 1;
    for (const auto& [k, n] : outside) {
      // The opposite direction is strict: an outside key the delivery does not know is an error.
      EXPECT_TRUE(delivered.count(k)) << c.file << " " << k;
      twice += n > 1 ? 1 : 0;
    }
    EXPECT_GE(missing, 1) << c.file;
    EXPECT_GE(twice, 1) << c.file;
    // The row that wins a repeated key is one the delivery holds.
    for (const auto& [k, n] : outside) {
      if (n > 1) {
        // The last record of a repeated key must match a stored record byte for byte. Earlier ones
        // are not held to this and may differ.
        EXPECT_TRUE(storedRecords.count(last[k])) << c.file << " " << k;
      }
    }
  }
  const std::string market = Outside("HSOPTION1NLONG.dat");
  ASSERT_EQ(market.size() % hs::kLength, 0u);
  std::map<std::string_view, int> sales;
  for (std::string_view line : Split(market, hs::kLength)) {
    // The first line end must be the one closing the record, which shows that the file is cut at
    // the right length.
    ASSERT_EQ(line.find("\r\n"), static_cast<std::size_t>(hs::kLength - 2));
    ++sales[At(line, hs::kHorseId)];
  }
  int twice = 0;
  for (const auto& [horse, n] : sales) twice += n > 1 ? 1 : 0;
  EXPECT_GE(twice, 1);
}

// Values that single steps look for.
TEST_F(Stored, ValuesTheLaterStepsLookFor) {
  // A veteran jockey's career passes 32767 dirt starts; delivered yearly
  // money is ten digits whose last one the stored record drops.
  int veterans = 0;
  for (std::string_view j : Of("KS")) {
    const std::string_view career = At(j, ks::YearlyResults(2));
    // Bands 3 to 5 with six counts of six digits each make 18 numbers to add. The limit passed is
    // the largest value of a signed 16-bit integer, so a step that keeps the sum in one would
    // overflow.
    long long dirt = 0;
    for (int band = 3; band < 6; ++band)
      for (int k = 0; k < 6; ++k) dirt += std::stoll(std::string(At(career, results::PlacingsByDistance(band)).substr(static_cast<std::size_t>(6 * k), 6)));
    veterans += dirt > 32767 ? 1 : 0;
  }
  EXPECT_GE(veterans, 1);
  int tenDigits = 0;
  const Field money = FindDelivered(ks::kRows, "YearlyResults", 2, "FlatMainPrizeTotal");
  // Reads the last of the ten delivered digits. Unless it is 0, dropping it loses part of the
  // amount, and some jockeys must show that.
  for (const Delivered& r : *records_)
    if (Kind(r) == "KS" && r.bytes[static_cast<std::size_t>(money.end() - 1)] != '0') ++tenDigits;
  EXPECT_GE(tenDigits, 3);

  // The busiest sire's offspring ran in every group of the statistics.
  std::map<std::string_view, std::vector<int>> starts;
  std::set<std::string_view> horses;
  for (std::string_view h : Of("UM")) {
    // A horse stored in several versions is counted by its first one alone; adding all of them
    // would inflate the sire's sums.
    if (!horses.insert(At(h, um::kHorseId)).second) continue;
    std::vector<int>& groups = starts[At(h, um::PedigreeNumber(0))];
    // Fills 25 zeros when the sire is first met and changes nothing afterwards.
    groups.resize(25);
    for (int g = 0; g < 25; ++g) {
      // The 25 groups are 7 tracks, 12 goings and 6 distances in a row: group 6 is track 6, group
      // 7 going 0, group 20 distance 1.
      const Field f = g < 7 ? um::PlacingsByTrack(g) : g < 19 ? um::PlacingsByGoing(g - 7) : um::PlacingsByDistance(g - 19);
      for (int k = 0; k < 6; ++k) groups[static_cast<std::size_t>(g)] += std::stoi(std::string(At(h, f).substr(static_cast<std::size_t>(3 * k), 3)));
    }
  }
  int everyGroup = 0;
  // A sire qualifies when none of the 25 sums is zero.
  for (const auto& [sire, groups] : starts) everyGroup += std::count(groups.begin(), groups.end(), 0) == 0 ? 1 : 0;
  EXPECT_GE(everyGroup, 1);

  // Runs for the standard-time sample: 3- and 4-year-olds in 2001 to 2008
  // on a central course over one of five distances in a money class; runs
  // from 2014 on for the factor set-ups; horses whose last run is before
  // 2000.
  std::map<std::string_view, std::string_view> races;
  // Of a race stored more than once, the last version is used.
  for (std::string_view r : Of("RA")) races[At(r, ra::kRaceId)] = r;
  std::map<std::string_view, std::string_view> lastYear;
  int sample = 0, recent = 0;
  for (std::string_view e : Of("SE")) {
    if (At(e, se::kDataKind) != "7") continue;
    const std::string_view race = races[At(e, se::kRaceId)];
    const std::string_view year = At(e, se::kRaceYear);
    std::string_view& last = lastYear[At(e, se::kHorseId)];
    // Years are four digits, so comparing them as text orders them as numbers. The view starts
    // empty, which sorts before any year, so the first entry always replaces it.
    last = std::max(last, year);
    const std::string_view age = At(e, Find(se::kRows, "HorseAge"));
    const std::string_view distance = At(race, ra::kDistance), youngest = At(race, ra::AgeConditionCode(4));
    const bool distanceKept = distance == "1200" || distance == "1600" || distance == "1700" || distance == "1800" || distance == "2000";
    // Ages and condition codes are compared as text, which works because they are padded with
    // zeros to a fixed width: "005" sorts before "016" and "100".
    if (year >= "2001" && year <= "2008" && (age == "03" || age == "04") && distanceKept && youngest >= "005" && youngest <= "100") ++sample;
    recent += year >= "2014" ? 1 : 0;
  }
  EXPECT_GE(sample, 20);
  EXPECT_GE(recent, 100);
  int retiredEarly = 0;
  // Just the horses with an entry of data kind "7" are in the map, so a horse that never ran is
  // not taken for one that stopped early.
  for (const auto& [horse, year] : lastYear) retiredEarly += year < "2000" ? 1 : 0;
  EXPECT_GE(retiredEarly, 5);

  // Breeding horses without a dam, and a name holding a double quote.
  int noDam = 0, quoted = 0;
  for (std::string_view h : Of("HN")) {
    noDam += At(h, hn::kDamBreedingNumber) == "00000000" ? 1 : 0;
    quoted += At(h, hn::kHorseName).find('"') != std::string_view::npos ? 1 : 0;
  }
  EXPECT_GE(noDam, 1);
  EXPECT_GE(quoted, 1);
}

}  // namespace
}  // namespace kvl::records
