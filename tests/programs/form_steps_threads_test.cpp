// The expanded-data and category forms' steps of the main job, headless on
// the small generated delivery with KVL_THREADS 1, 2 and 16: the same
// files, output and messages in the same order, with a horse whose
// expanded file cannot be written or read and one whose entries cannot be
// read among the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "programs/generated_drive.h"
#include "support/lines.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/tree_bytes.h"

namespace kvl::app {
namespace {

namespace fs = std::filesystem;
using kvl::testing::ProgramOutcome;

constexpr const char* kMainFormSteps = "ra se um ks ch-br-bn sk-sire sk-hn sk-dam-dam hn se-um se-ks active";

constexpr const char* kFormSteps[] = {"expd",        "calc",     "show",     "List1=0",  "category",   "Option1",
                                      "Text1=201401", "extract", "setup-turf", "Option2", "Text1=201401", "extract",
                                      "setup-dirt",  "Option3",  "Text1=201401", "extract", "setup-jumps", "cat-turf",
                                      "cat-dirt",    "cat-jumps"};

struct StepsRun {
  ProgramOutcome outcome;
  std::map<std::string, std::string> files;
};

TEST(FormStepsOnThreads, GiveTheBytesAndMessagesOfOneThread) {
  std::map<unsigned, StepsRun> runs;
  for (const unsigned threads : {1u, 2u, 16u}) {
    SCOPED_TRACE(threads);
    const kvl::testing::TempDir dir;
    const fs::path drive = dir.path() / "drive", data = drive / "KVLQM7DPROJECT";
    ASSERT_TRUE(kvl::testing::CopyGeneratedDrive(kMainFormSteps, drive));
    // The first listed horses: one whose expanded file is a folder (計算
    // names it, 表示 ends there, 抽出 and the set-ups pass it over), one
    // whose entries are.
    const std::vector<std::string> horses =
        kvl::testing::Lines(kvl::testing::ReadBytes(data / "KETTONUM20200101Q.dat"));
    ASSERT_GT(horses.size(), 40u);
    const std::string spoilt = horses[30].substr(1, 10), noEntries = horses[20].substr(1, 10);
    fs::create_directories(data / "UMAGOTOEXSETUP" / (spoilt + "EX.dat"));
    fs::remove(data / "UMAGOTOSETUP" / (noEntries + ".dat"));
    fs::create_directories(data / "UMAGOTOSETUP" / (noEntries + ".dat"));

    std::vector<std::string> args = {"--headless", "--drive-c", drive.string()};
    args.insert(args.end(), std::begin(kFormSteps), std::end(kFormSteps));
    StepsRun& run = runs[threads];
    run.outcome = kvl::testing::RunProgram(kvl::testing::BuiltProgram("kvlprep"), args,
                                           {.env = "KVL_THREADS=" + std::to_string(threads)});
    for (auto& [name, bytes] : kvl::testing::TreeBytes(drive))
      if (fs::path(name).filename().string().rfind(".kvl.", 0) != 0) run.files.emplace(name, std::move(bytes));
  }
  const StepsRun& one = runs[1];
  EXPECT_NE(one.outcome.out.find("芝IC"), std::string::npos) << one.outcome.out;
  EXPECT_NE(one.outcome.err.find("EX.dat"), std::string::npos) << one.outcome.err;
  for (const unsigned threads : {2u, 16u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const StepsRun& many = runs[threads];
    EXPECT_EQ(many.outcome.status, one.outcome.status);
    EXPECT_EQ(many.outcome.out, one.outcome.out);
    EXPECT_EQ(many.outcome.err, one.outcome.err);
    ASSERT_EQ(many.files.size(), one.files.size());
    for (const auto& [name, bytes] : one.files) {
      const auto it = many.files.find(name);
      ASSERT_NE(it, many.files.end()) << name;
      EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
  }
}

}  // namespace
}  // namespace kvl::app
