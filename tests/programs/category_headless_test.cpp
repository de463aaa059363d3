// The category form from the preparation program's command line: opened by
// the main form's button, an option selected by its name or caption, the
// month typed, then "抽出" and a set-up.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "category/category_fixture.h"

namespace kvl::category {
namespace {

namespace ex = formats::ex;

// The status starts at -1, which no normal exit gives, so a command that never ran cannot pass for
// a success.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// The words enter the shell line as they stand, so blanks separate them and a word with a blank in
// it would need its own quotes. Errors are collected in a file beside the data folder, apart from
// the output in the pipe.
Outcome RunKvlprep(const std::filesystem::path& driveC, const std::string& words) {
  const char* dir = std::getenv("KVL_BINARY_DIR");
  const std::filesystem::path program = std::filesystem::path(dir ? dir : ".") / "kvlprep";
  const std::filesystem::path err = driveC / "stderr.txt";
  const std::string command = "'" + program.string() + "' --headless --drive-c '" + driveC.string() + "' " + words +
                              " 2>'" + err.string() + "'";
  Outcome o;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return o;
  }
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) o.out.append(buffer, n);
  const int status = ::pclose(pipe);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read after pclose, when the program has finished writing it.
  o.err = kvl::testing::ReadBytes(err);
  return o;
}

TEST(CategoryHeadless, ListsASurfaceAndSetsItsFactorsUp) {
  testing::CategoryFolder data;
  data.Write("KETTONUM20200101.dat", testing::IdList({"H000000001", "H000000002"}));
  // Of the four runs, the one with the fixture's default track code is expected under turf and
  // those with codes 23, 24 and 25 under dirt. That gives one turf item from the first horse, and
  // three dirt items from both horses.
  data.Horse("H000000001", {testing::ExRun(), testing::ExRun({{ex::kTrackCode, "23"}})});
  data.Horse("H000000002", {testing::ExRun({{ex::kTrackCode, "24"}}), testing::ExRun({{ex::kTrackCode, "25"}})});

  const Outcome r = RunKvlprep(data.dir.path(),
                               "category Option1 Text1=201401 extract setup-turf ダート Text1=201401 extract setup-dirt");
  // The model and the other inputs are missing: one message box at the loading.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("QA1SibaTotalData201401N2018.dat"), std::string::npos) << r.err;
  // The message raises the exit status to 1 but does not stop the words after it: both extractions
  // and both set-ups still print their closing lines.
  EXPECT_EQ(r.out, "終わり\n芝終わり\n終わり\nダート終わり\n");
  EXPECT_EQ(data.Read("SIBA201401N.dat"), testing::IdList({"H000000001"}));
  EXPECT_EQ(data.Read("DIRT201401N.dat"), testing::IdList({"H000000001", "H000000002"}));
  EXPECT_EQ(data.Items("SIBA").size(), 1u);
  EXPECT_EQ(data.Items("DIRT").size(), 3u);
}

TEST(CategoryHeadless, TheHelpListsTheFormsWordsAndABadMonthIsRefused) {
  testing::CategoryFolder data;
  const Outcome help = RunKvlprep(data.dir.path(), "--help");
  for (const char* word : {"FormCATEGORYSETUP2019", "Option3  \"障害\"", "extract", "setup-turf", "setup-dirt",
                           "setup-jumps"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  // The month is typed with four digits here, against the six of "201401" above.
  const Outcome r = RunKvlprep(data.dir.path(), "category Option3 Text1=2014 extract");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // The list file carries the typed month in its name, as SIBA201401N.dat does, so this is the
  // file an accepted "2014" would have left.
  EXPECT_FALSE(data.Exists("SHOG2014N.dat"));
}

}  // namespace
}  // namespace kvl::category
