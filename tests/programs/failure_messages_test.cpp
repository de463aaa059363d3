// Everyday accidents as each program says them, run as a user runs the
// programs: a drive or data folder that is not there, and a file-size limit
// on the process (a full disk reads the same way, with its own reason).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/generated_drive.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kvl::app {
namespace {

namespace fs = std::filesystem;
using kvl::testing::BuiltProgram;
using kvl::testing::ProgramOutcome;
using kvl::testing::ShellQuote;

const std::string kNoDataFolderHint =
    "\n別のフォルダをドライブ C: にするには --drive-c DIR（または環境変数 KVL_DRIVE_C）を指定してください。"
    "\n新しく作るには scripts/new-drive.sh DIR を実行してください（README の「The data folder」）。\n";

// `program` with `args` under a limit of `limitBlocks` 512-byte blocks on the
// size of any file it writes (RLIMIT_FSIZE, set by the shell), none when 0.
ProgramOutcome RunLimited(const std::string& program, const std::vector<std::string>& args, const fs::path& home,
                   int limitBlocks) {
  std::string script = limitBlocks > 0 ? "ulimit -f " + std::to_string(limitBlocks) + " && " : "";
  script += "exec \"$0\" \"$@\"";
  std::vector<std::string> shellArgs = {"-c", script, BuiltProgram(program).string()};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  // The client's settings and cache stay in the test's folder.
  const std::string env = "XDG_CONFIG_HOME=" + ShellQuote((home / "config").string()) +
                          " XDG_CACHE_HOME=" + ShellQuote((home / "cache").string());
  return kvl::testing::RunProgram("/bin/sh", shellArgs, {.env = env, .timeoutSeconds = 120});
}

TEST(FailureMessages, EachProgramSaysTheAccidentAndGoesOn) {
  struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> args;  // {drive} stands for the drive folder, {delivery} for the delivery
    bool dataFolder;                // the drive folder holds the prepared data folder
    int limitBlocks;
    int status;
    std::string out, err;  // the whole of standard error, or its start when it does not end a line
  } cases[] = {
      {"a step without a drive folder", "kvlprep", {"--drive-c", "{drive}/missing", "ra", "se"}, false, 0, 1, "",
       "データフォルダがありません: {drive}/missing/KVLQM7DPROJECT" + kNoDataFolderHint},
      {"a step without a data folder", "kvlprep", {"--drive-c", "{drive}", "ra"}, false, 0, 1, "",
       "データフォルダがありません: {drive}/KVLQM7DPROJECT" + kNoDataFolderHint},
      {"the download without a data folder", "kvlfetch", {"--drive-c", "{drive}", "--delivery", "{delivery}", "settings", "setup"},
       false, 0, 1, "", "データフォルダがありません: {drive}/KVLQM7DPROJECT" + kNoDataFolderHint},
      {"kvlfactor without a data folder", "kvlfactor", {"--drive-c", "{drive}", "1991100000", "Factor01"}, false, 0, 1,
       "", "データフォルダがありません: {drive}/KVLQM7DPROJECT" + kNoDataFolderHint},
      // The entries' file is the first to pass 1 MiB; the other raw files fit.
      {"the download past a file-size limit", "kvlfetch",
       {"--drive-c", "{drive}", "--delivery", "{delivery}", "settings", "setup"}, true, 2048, 1, "終了\n",
       "書き込めませんでした: C:\\KVLQM7DPROJECT\\SE20200101.dat（ファイルが大きすぎます）\n"},
      // The races' file passes 256 KiB, the jockeys' files fit.
      {"a step past a file-size limit", "kvlprep", {"--drive-c", "{drive}", "ra", "ks"}, true, 512, 1,
       "RA 終わり  397\nKS(騎手） 終わり  25\n",
       "書き込めませんでした: C:\\KVLQM7DPROJECT\\RA20200101NEW.dat（ファイルが大きすぎます）\n"},
      {"the generator past a file-size limit", "kvlgen", {"{delivery}/again", "--size", "small"}, false, 64, 1, "",
       "kvlgen: cannot write {delivery}/again/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvl::testing::TempDir dir;
    const fs::path drive = dir.path() / "drive";
    const fs::path delivery = dir.path() / "delivery";
    if (c.dataFolder) {
      ASSERT_TRUE(kvl::testing::CopyGeneratedDrive("", drive));
    } else {
      fs::create_directories(drive);
    }
    // The delivery the drive was made from, for the download.
    fs::create_directories(delivery);
    const ProgramOutcome generated = RunLimited("kvlgen", {delivery.string(), "--size", "small"}, dir.path(), 0);
    ASSERT_EQ(generated.status, 0) << generated.err;

    auto place = [&](std::string text) {
      for (const auto& [word, path] : {std::pair{"{drive}", drive}, {"{delivery}", delivery}}) {
        const std::string_view w = word;
        for (std::size_t at = text.find(w); at != std::string::npos; at = text.find(w, at + path.native().size()))
          text.replace(at, w.size(), path.native());
      }
      return text;
    };
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(place(a));
    const ProgramOutcome r = RunLimited(c.program, args, dir.path(), c.limitBlocks);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    const std::string err = place(c.err);
    if (err.ends_with('\n')) {
      EXPECT_EQ(r.err, err);
    } else {
      EXPECT_TRUE(r.err.starts_with(err)) << r.err;
    }
  }
}

}  // namespace
}  // namespace kvl::app
