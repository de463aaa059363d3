// The main job's preparation on a generated delivery with KVL_THREADS 1, 2
// and 16: the same files, output and messages in the same order.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kvl {
namespace {

namespace fs = std::filesystem;
using kvl::testing::BuiltProgram;
using kvl::testing::ProgramOutcome;
using kvl::testing::RunProgram;
using kvl::testing::ShellQuote;

// The test creates these under the data folder itself, before the generator and the fetch run.
constexpr const char* kSubfolders[] = {"OPTION1N", "UMAGOTOSETUP", "UMAGOTOEXSETUP", "KISHUGOTOSETUP",
                                       "KISHUFUKUSHO", "HAHAHAN", "HAHA", "HAHAN", "KYOSOBA", "KYOSOBAN",
                                       "SHUBOBA", "SHUBOBAN"};

// Every file of the drive but the lock and step records, with its bytes.
std::map<std::string, std::string> Files(const fs::path& drive) {
  // Keys are paths relative to the drive, so runs on differently named drive folders can be
  // compared entry by entry.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(drive)) {
    const std::string name = fs::relative(e.path(), drive).string();
    if (e.is_directory()) {
      // A folder gets a fixed marker in place of bytes, so an empty folder that only one run has
      // still shows up as a difference.
      files[name] = "<folder>";
    } else if (!e.path().filename().string().starts_with(".kvl.")) {
      files[name] = kvl::testing::ReadBytes(e.path());
    }
  }
  return files;
}

TEST(Threads, TheMainJobGivesTheBytesAndMessagesOfOneThread) {
  const kvl::testing::TempDir dir;
  const fs::path delivery = dir.path() / "delivery", downloaded = dir.path() / "downloaded";
  const fs::path data = downloaded / "KVLQM7DPROJECT";
  for (const char* sub : kSubfolders) fs::create_directories(data / sub);
  // The same settings and cache folders serve the fetch and each preparation run, and lie inside
  // the temporary folder. Quoting keeps each path one word in the shell.
  const std::string env = "XDG_CONFIG_HOME=" + ShellQuote((dir.path() / "config").string()) +
                          " XDG_CACHE_HOME=" + ShellQuote((dir.path() / "cache").string());
  ASSERT_EQ(RunProgram(BuiltProgram("kvlgen"), {delivery.string(), "--size", "small", "--outside", data.string()})
                .status,
            0);
  // The fetch runs once; each preparation run starts from a copy of its result, so a difference
  // can only arise in the preparation.
  const ProgramOutcome fetched =
      RunProgram(BuiltProgram("kvlfetch"),
                 {"--headless", "--drive-c", downloaded.string(), "--delivery", delivery.string(), "settings", "setup"},
                 {.env = env});
  ASSERT_EQ(fetched.status, 0) << fetched.err;
  // A folder where a horse's block goes and one where its entries go: each
  // step reports the failure among the others.
  const std::string um = kvl::testing::ReadBytes(data / "UM20200101.dat");
  ASSERT_GT(um.size(), 2000u);
  for (std::size_t horse = 0; horse < 6; ++horse) {
    // Records are 1577 bytes apart with the ten-byte id at offset 11, so horse 1's id starts at
    // byte 1588. Horses 0 to 3 block KYOSOBA, 4 and 5 UMAGOTOSETUP.
    const std::string id = um.substr(horse * 1577 + 11, 10);
    fs::create_directories(data / (horse < 4 ? "KYOSOBA" : "UMAGOTOSETUP") / (id + ".dat"));
  }

  const std::vector<std::string> words = {
      "--headless", "--drive-c", "", "ra", "se", "um", "ks", "ch-br-bn", "sk-sire", "sk-hn", "sk-dam-dam",
      "hn", "se-um", "se-ks", "active", "expd", "calc", "show", "List1=0", "margin", "category", "Option1",
      "Text1=201401", "extract", "setup-turf", "Option2", "Text1=201401", "extract", "setup-dirt", "cat-turf",
      "cat-dirt"};
  std::map<unsigned, std::pair<ProgramOutcome, std::map<std::string, std::string>>> runs;
  for (const unsigned threads : {1u, 2u, 16u}) {
    const fs::path drive = dir.path() / ("threads" + std::to_string(threads));
    fs::copy(downloaded, drive, fs::copy_options::recursive);
    std::vector<std::string> args = words;
    // Fills the empty word after --drive-c; the index must follow if words are added before it.
    args[2] = drive.string();
    const ProgramOutcome r =
        RunProgram(BuiltProgram("kvlprep"), args, {.env = env + " KVL_THREADS=" + std::to_string(threads)});
    // The status is kept, not checked for 0, because the planted folders make steps fail.
    runs[threads] = {r, Files(drive)};
  }
  const auto& [one, oneFiles] = runs[1];
  // These three checks show that the baseline did real work and met both failures; without them,
  // runs that all stopped early alike would pass.
  EXPECT_NE(one.out.find("芝IC"), std::string::npos) << one.out;
  EXPECT_NE(one.err.find("KYOSOBA"), std::string::npos) << one.err;
  EXPECT_NE(one.err.find("UMAGOTOSETUP"), std::string::npos) << one.err;
  for (const unsigned threads : {2u, 16u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const auto& [r, files] = runs[threads];
    EXPECT_EQ(r.status, one.status);
    EXPECT_EQ(r.out, one.out);
    EXPECT_EQ(r.err, one.err);
    // With equal counts, finding each baseline name below proves that neither run has an extra
    // file.
    ASSERT_EQ(files.size(), oneFiles.size());
    for (const auto& [name, bytes] : oneFiles) {
      const auto it = files.find(name);
      ASSERT_NE(it, files.end()) << name;
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files' contents.
      EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
  }
}

}  // namespace
}  // namespace kvl
