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

#include "platform/convert.h"
#include "platform/sjis.h"
#include "records/cut.h"
#include "records/kinds.h"
#include "support/temp_dir.h"

namespace kvl::records {
namespace {

namespace fs = std::filesystem;
using kvl::testing::ReadBytes;
using kvl::testing::TempDir;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs kvlgen with `args`; its exit status, and its standard error in `err`.
int RunGenerator(const std::vector<std::string>& args, const fs::path& errFile, std::string* err = nullptr) {
  const char* bin = std::getenv("KVL_BINARY_DIR");
  std::string cmd = Quote((fs::path(bin ? bin : ".") / "kvlgen").string());
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " 2>" + Quote(errFile.string());
  const int status = std::system(cmd.c_str());
  if (err) *err = ReadBytes(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every file of a folder tree, by path relative to it.
std::map<std::string, std::string> FilesOf(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadBytes(e.path());
  return files;
}

struct Delivered {
  std::string file;
  std::string_view bytes;
};

// One small delivery with its expectation and outside inputs, shared by the
// tests that only read it.
class Generated : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    const fs::path root = dir_->path();
    ASSERT_EQ(RunGenerator({(root / "out").string(), "--expect", (root / "expect").string(), "--outside", (root / "outside").string()},
                           root / "err.txt"),
              0)
        << ReadBytes(root / "err.txt");
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(root / "out")) names.push_back(e.path());
    std::sort(names.begin(), names.end());
    files_ = new std::vector<std::pair<std::string, std::string>>;
    for (const fs::path& p : names) files_->push_back({p.filename().string(), ReadBytes(p)});
    records_ = new std::vector<Delivered>;
    for (const auto& [name, bytes] : *files_) {
      std::string_view rest = bytes;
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
    dir_.reset();
  }

  static fs::path Path(const std::string& sub) { return dir_->path() / sub; }
  static std::string Expected(const std::string& name) { return ReadBytes(Path("expect") / name); }
  static std::string Outside(const std::string& name) { return ReadBytes(Path("outside") / name); }
  static std::string_view Kind(const Delivered& r) { return r.bytes.substr(0, 2); }

  // The stored records of a raw file, one view per record.
  static std::vector<std::string_view> Split(const std::string& bytes, int length) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i + static_cast<std::size_t>(length) <= bytes.size(); i += static_cast<std::size_t>(length))
      out.push_back(std::string_view(bytes).substr(i, static_cast<std::size_t>(length)));
    return out;
  }
  static std::string_view At(std::string_view record, Field f) {
    return record.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
  }

  static std::unique_ptr<TempDir> dir_;
  static std::vector<std::pair<std::string, std::string>>* files_;
  static std::vector<Delivered>* records_;
};

std::unique_ptr<TempDir> Generated::dir_;
std::vector<std::pair<std::string, std::string>>* Generated::files_ = nullptr;
std::vector<Delivered>* Generated::records_ = nullptr;

TEST(Kvlgen, SameSeedAndSizeGiveTheSameBytes) {
  TempDir dir;
  const fs::path err = dir.path() / "err.txt";
  for (const char* run : {"a", "b", "c"}) {
    const std::string seed = std::string(run) == "c" ? "8" : "7";
    const fs::path root = dir.path() / run;
    ASSERT_EQ(RunGenerator({(root / "out").string(), "--seed", seed, "--expect", (root / "expect").string(), "--outside",
                            (root / "outside").string()},
                           err),
              0)
        << ReadBytes(err);
  }
  const auto a = FilesOf(dir.path() / "a"), b = FilesOf(dir.path() / "b"), c = FilesOf(dir.path() / "c");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) EXPECT_TRUE(b.count(name) && b.at(name) == bytes) << name;
  EXPECT_NE(a, c) << "another seed gives another delivery";
}

TEST(Kvlgen, ScaleIsAFractionOfTheFullSize) {
  TempDir dir;
  const fs::path err = dir.path() / "err.txt";
  ASSERT_EQ(RunGenerator({(dir.path() / "out").string(), "--scale", "0.001", "--expect", (dir.path() / "expect").string()}, err), 0)
      << ReadBytes(err);
  // 138 races and 190 horses at a thousandth of the national scale.
  const std::string ra = ReadBytes(dir.path() / "expect" / "RA20200101.dat");
  const std::string um = ReadBytes(dir.path() / "expect" / "UM20200101.dat");
  EXPECT_GE(ra.size() / ra::kLength, 138u);
  EXPECT_LT(ra.size() / ra::kLength, 138u * 3 / 2);
  EXPECT_GE(um.size() / um::kLength, 190u);
}

TEST(Kvlgen, RejectsBadArgumentsWithStatus2) {
  TempDir dir;
  const std::string out = (dir.path() / "out").string();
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
    std::string err;
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    EXPECT_EQ(RunGenerator(args, dir.path() / "err.txt", &err), 2) << shown;
    EXPECT_NE(err.find("kvlgen: "), std::string::npos) << shown;
    EXPECT_FALSE(fs::exists(out)) << shown;
  }
}

// The delivered length of every kind the delivery holds, those the download
// passes over included.
const std::map<std::string_view, std::size_t>& DeliveredLengths() {
  static const std::map<std::string_view, std::size_t> lengths = {
      {"RA", 1272}, {"SE", 555}, {"UM", 1609}, {"HN", 251},  {"SK", 208},  {"KS", 4173}, {"CH", 3862},
      {"BR", 545},  {"BN", 477}, {"HS", 200},  {"O1", 962}, {"WE", 42}, {"TK", 21657}, {"YS", 382}, {"HC", 60}};
  return lengths;
}

TEST_F(Generated, EveryRecordHasItsDeliveredLengthAndEndsInItsOnlyCrLf) {
  std::map<std::string_view, int> seen;
  for (const Delivered& r : *records_) {
    const auto it = DeliveredLengths().find(Kind(r));
    ASSERT_NE(it, DeliveredLengths().end()) << r.file << " holds a record of kind " << Kind(r);
    ASSERT_EQ(r.bytes.size(), it->second) << r.file << " " << Kind(r);
    ASSERT_TRUE(r.bytes.ends_with("\r\n")) << r.file;
    ASSERT_EQ(r.bytes.find_first_of("\r\n"), r.bytes.size() - 2) << r.file << " " << Kind(r);
    ++seen[Kind(r)];
  }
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
  EXPECT_GE(empty, 1);
  for (const Delivered& r : *records_) kindsOf[r.file].insert(Kind(r));
  // Race files hold races, entries and odds; horse files several kinds.
  int mixed = 0;
  for (const auto& [file, kinds] : kindsOf) mixed += kinds.size() >= 3 ? 1 : 0;
  EXPECT_GE(mixed, 3);
  // Entries come in several files, with other kinds' files between them.
  std::vector<bool> holdsEntries;
  for (const auto& [name, bytes] : *files_) holdsEntries.push_back(kindsOf.count(name) && kindsOf[name].count("SE"));
  int runs = 0;
  for (std::size_t i = 0; i < holdsEntries.size(); ++i) runs += holdsEntries[i] && (i == 0 || !holdsEntries[i - 1]) ? 1 : 0;
  EXPECT_GE(runs, 3);
  std::uintmax_t total = 0;
  for (const auto& [name, bytes] : *files_) total += bytes.size();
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
      if (Kind(r) != kind.kind) continue;
      Cut(*kind.layout, r.bytes, fields);
      Build(*kind.layout, fields, record);
      built += record;
      ++n;
    }
    const std::string name = std::string(kind.rawPath.substr(kind.rawPath.rfind('\\') + 1));
    const std::string expected = Expected(name);
    EXPECT_GT(n, 0) << name;
    EXPECT_EQ(expected.size(), built.size()) << name;
    EXPECT_TRUE(expected == built) << name << " differs from the delivery cut and built";
  }
  std::string lines;
  for (const Delivered& r : *records_)
    if (Kind(r) == "HS") lines += r.bytes;
  EXPECT_EQ(Expected("HS20200101.dat"), lines);
}

}  // namespace
}  // namespace kvl::records
