// The programs' command lines as a script or a newcomer meets them:
// versions, help, options both ways, bad command lines, words of a form not
// open, words with a display, --verbose, the drive folder script and the
// generator's closing line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "formats/files.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kvl::app {
namespace {

namespace fs = std::filesystem;
using kvl::testing::BuiltProgram;
using kvl::testing::ReadBytes;
using kvl::testing::RunProgram;
using kvl::testing::ShellQuote;
using kvl::testing::TempDir;
using Outcome = kvl::testing::ProgramOutcome;

// Finds a file of the source tree, under KVL_SOURCE_DIR or else the working directory. getenv
// gives null for an unset variable, and a path must not be built from null, hence the test before
// use. With the variable unset, "CMakeLists.txt" becomes "./CMakeLists.txt".
fs::path Source(const std::string& file) {
  const char* dir = std::getenv("KVL_SOURCE_DIR");
  return fs::path(dir ? dir : ".") / file;
}

// Runs `program` (a built program's name, or a path) with `args`, `env` first
// (as `env` takes it); with `merged`, standard error goes into standard output.
Outcome RunCommand(const std::string& program, const std::vector<std::string>& args, const std::string& env = "",
            bool merged = false) {
  // A slash decides which it is: "kvlprep" is looked up among the built programs, while a script's
  // path from Source contains a slash and is run as it stands.
  const fs::path path = program.find('/') == std::string::npos ? BuiltProgram(program) : fs::path(program);
  // The time limit turns a program that waits for input or for a window into a failed test instead
  // of a hung one.
  return RunProgram(path, args, {.env = env, .merged = merged, .timeoutSeconds = 60});
}

// Reads the version from the build file, so that a new version number needs no change here.
// Returns an empty string when the project line is not found.
std::string ProjectVersion() {
  // Kept in a named string because the match refers into its characters until the version is
  // copied out.
  const std::string cmake = ReadBytes(Source("CMakeLists.txt"));
  std::smatch m;
  // The pattern wants "project(kvl VERSION " on one line with single spaces, then takes the digits
  // and dots that follow. Laying that line out differently makes the result empty.
  if (!std::regex_search(cmake, m, std::regex(R"(project\(kvl VERSION ([0-9.]+))"))) return "";
  return m[1];
}

TEST(CommandLine, EveryProgramPrintsTheProjectsVersion) {
  const std::string version = ProjectVersion();
  // Stops here if the build file could not be read as expected; otherwise each program would be
  // blamed for a version that was never found.
  ASSERT_FALSE(version.empty());
  for (const std::string program : {"kvlfetch", "kvlprep", "kvlgen", "kvlfactor"}) {
    const Outcome r = RunCommand(program, {"--version"});
    EXPECT_EQ(r.status, 0) << program;
    EXPECT_EQ(r.out, program + " " + version + "\n");
    EXPECT_EQ(r.err, "") << program;
  }
}

TEST(CommandLine, EveryProgramAnswersItsHelp) {
  for (const std::string program : {"kvlfetch", "kvlprep", "kvlgen", "kvlfactor"})
    for (const std::string help : {"--help", "-h"}) {
      // After "--" the text "--bogus" is a word, not an option. Help must still win, with status 0
      // and no complaint about it.
      const Outcome r = RunCommand(program, {help, "--", "--bogus"});
      EXPECT_EQ(r.status, 0) << program << " " << help;
      EXPECT_TRUE(r.out.starts_with("usage: " + program + " ")) << program << " " << help << ": " << r.out;
      EXPECT_EQ(r.err, "") << program << " " << help;
    }
}

TEST(CommandLine, TheHelpOffersWhatEachProgramTakesAndReads) {
  const Outcome fetch = RunCommand("kvlfetch", {"--help"});
  const Outcome prep = RunCommand("kvlprep", {"--help"});
  ASSERT_EQ(fetch.status, 0);
  ASSERT_EQ(prep.status, 0);
  // The digits are sought with a line break before them and spaces around them, so that a 0 or 1
  // elsewhere in the text does not count.
  for (const std::string common :
       {"--drive-c DIR", "--verbose", "--version", "--headless", "KVL_DRIVE_C", "\n  0  ", "\n  1  ", "\n  2  ",
        "\n  3  "}) {
    EXPECT_NE(fetch.out.find(common), std::string::npos) << common;
    EXPECT_NE(prep.out.find(common), std::string::npos) << common;
  }
  // Only the download program has the replay client.
  for (const std::string client : {"--delivery", "KVL_DELIVERY", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
    EXPECT_NE(fetch.out.find(client), std::string::npos) << client;
    // The download program's client options and variables must be absent here, so that the help
    // does not offer what this program refuses.
    EXPECT_EQ(prep.out.find(client), std::string::npos) << client;
  }
}

// Every program's bad command line: one message, the pointer to the help,
// status 2, and nothing run: the drive folder is never made, no setting is
// stored, no delivery written. A display is there: no window opens either.
TEST(CommandLine, ABadCommandLineRunsNothingAndPointsToTheHelp) {
  TempDir dir;
  // These two are only named, not made: their absence at the end is the proof that nothing ran.
  const std::string drive = (dir.path() / "drive").string(), gen = (dir.path() / "gen").string();
  const fs::path delivery = dir.path() / "delivery";
  // This one does exist, so a refusal of --delivery cannot come from a missing folder.
  fs::create_directories(delivery);
  // "-u" removes a variable. Settings are sent to a folder under the temporary one, so a stored
  // setting would show up there and the user's own are not touched. The path is quoted because
  // this text passes through a shell.
  const std::string env = "-u QT_QPA_PLATFORM -u KVL_DELIVERY -u WAYLAND_DISPLAY DISPLAY=:kvl-none XDG_CONFIG_HOME=" +
                          ShellQuote((dir.path() / "config").string());
  struct Case {
    std::string program;
    std::vector<std::string> args;
    // Only the middle of the expected text; the program's name and the pointer to the help are
    // added in the loop.
    std::string message;
  };
  // Some rules behind the messages: an option may be shortened while it stays unique, so "--d"
  // fails as it fits two. Everything after "--" is a word, so "-ra" is an unknown word and not an
  // unknown option, and "--list" there no longer lists. An unknown option is named without its
  // value: "--bogus=1" gives "--bogus". A correct word beside the mistake, such as "ra", must not
  // run.
  const std::vector<Case> cases = {
      {"kvlprep", {"--drive-c=" + drive, "--bogus", "ra"}, "unknown option: --bogus"},
      {"kvlprep", {"--drive-c", drive, "ra", "--bogus=1"}, "unknown option: --bogus"},
      {"kvlprep", {"--drive-c", drive, "--delivery", drive, "ra"}, "unknown option: --delivery"},
      {"kvlprep", {"--drive-c", drive, "ra", "no-such-word"}, "unknown word: no-such-word"},
      {"kvlprep", {"--drive-c", drive, "--", "-ra"}, "unknown word: -ra"},
      {"kvlprep", {"--drive-c", drive, "--headless=no", "ra"}, "--headless takes no value"},
      {"kvlprep", {"ra", "--drive-c"}, "--drive-c needs a folder"},
      {"kvlfetch", {"--drive-c", drive, "--delivery"}, "--delivery needs a folder"},
      {"kvlfetch", {"--drive-c", drive, "-x"}, "unknown option: -x"},
      {"kvlfetch", {"--d", drive}, "ambiguous option: --d (--drive-c, --delivery)"},
      // The folder is stored by the settings alone: without them it would be dropped unseen.
      {"kvlfetch", {"--drive-c", drive, "--delivery=" + delivery.string(), "setup"},
       "--delivery is stored only by the word settings: add settings"},
      {"kvlfetch", {"--delivery", delivery.string()}, "--delivery is stored only by the word settings: add settings"},
      {"kvlfetch", {"--drive-c", drive, "--", "--delivery", delivery.string()}, "unknown word: --delivery"},
      {"kvlfetch", {"--drive-c", drive, "settings", "setup"}, "the word settings needs --delivery DIR, the folder to store"},
      {"kvlgen", {gen, "--bogus"}, "unknown option: --bogus"},
      {"kvlgen", {gen, "--seed=x"}, "--seed needs a whole number from 0 up"},
      {"kvlgen", {gen, "--size"}, "--size needs small or full"},
      {"kvlgen", {"--", "-a", "-b"}, "one output folder only"},
      {"kvlgen", {}, "the output folder OUT is missing"},
      {"kvlfactor", {"--drive-c"}, "--drive-c needs a folder"},
      {"kvlfactor", {"--drive-c=" + drive, "--bogus"}, "unknown option: --bogus"},
      {"kvlfactor", {"--list", "Factor01"}, "--list takes no other arguments"},
      {"kvlfactor", {"--drive-c", drive, "--", "--list"}, "no name given"},
      {"kvlfactor", {"--drive-c", drive, "2010101234", "NoSuch"}, "unknown name: NoSuch (see --list)"},
  };
  for (const Case& c : cases) {
    std::string shown = c.program;
    for (const std::string& a : c.args) shown += " " + a;
    SCOPED_TRACE(shown);
    const Outcome r = RunCommand(c.program, c.args, env);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // Compared whole, so a second message or a warning would fail the case too.
    EXPECT_EQ(r.err, c.program + ": " + c.message + "\nTry '" + c.program + " --help'.\n");
  }
  // Looked at once after all cases, since anything one of them made would still be there.
  EXPECT_FALSE(fs::exists(drive));
  EXPECT_FALSE(fs::exists(gen));
  EXPECT_FALSE(fs::exists(dir.path() / "config"));
}

// Options before, among and after the words, with "=" or apart; a word of a
// form that is not open says which word opens it, and the words after it run.
TEST(CommandLine, OptionsGoAnywhereAndAWordOfAFormNotOpenNamesItsOpener) {
  TempDir dir;
  const fs::path drive = dir.path() / "drive", delivery = dir.path() / "delivery";
  // The cases run real steps on this drive, so without it they would all fail for the same reason.
  ASSERT_EQ(RunCommand(Source("scripts/new-drive.sh").string(), {drive.string()}).status, 0);
  fs::create_directories(delivery);
  // The user's own delivery folder, settings and cache are kept out, so that the result depends on
  // the arguments alone.
  const std::string d = drive.string(), env = "-u KVL_DELIVERY XDG_CONFIG_HOME=" +
                                                 ShellQuote((dir.path() / "config").string()) +
                                                 " XDG_CACHE_HOME=" + ShellQuote((dir.path() / "cache").string());
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // A word that cannot run does not stop the ones after it: "calc ra" reports calc, still prints
  // the text of ra, and ends with status 1. Two such words give two messages, in the order given.
  // A control may be written with its form's name before it, as in
  // "FormKVLQM7DEXPDSETUP2019.calc", and the message repeats it as typed.
  const std::vector<Case> cases = {
      {"kvlprep", {"--drive-c=" + d, "ra"}, 0, "RA 終わり  0\n", ""},
      {"kvlprep", {"ra", "--drive-c", d, "ks"}, 0, "RA 終わり  0\nKS(騎手） 終わり  0\n", ""},
      {"kvlprep", {"--drive-c", d, "calc", "ra"}, 1, "RA 終わり  0\n",
       "kvlprep: calc is on the expanded-data form: open it first with expd\n"},
      {"kvlprep", {"--drive-c", d, "Option1", "FormKVLQM7DEXPDSETUP2019.calc"}, 1, "",
       "kvlprep: Option1 is on the category form: open it first with category\n"
       "kvlprep: FormKVLQM7DEXPDSETUP2019.calc is on the expanded-data form: open it first with expd\n"},
      {"kvlfetch", {"--drive-c", d, "cancel"}, 1, "", "kvlfetch: cancel is on the progress form, which no word opens\n"},
      {"kvlfetch", {"--drive-c=" + d, "--delivery=" + delivery.string(), "settings"}, 0, "", ""},
      {"kvlfetch", {"--headless", "settings", "--delivery", delivery.string(), "--drive-c", d}, 0, "", ""},
  };
  for (const Case& c : cases) {
    std::string shown = c.program;
    for (const std::string& a : c.args) shown += " " + a;
    SCOPED_TRACE(shown);
    const Outcome r = RunCommand(c.program, c.args, env);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  // Both settings cases store this same folder, one with "=" and one with the value apart, after
  // the word.
  EXPECT_EQ(ReadBytes(dir.path() / "config" / "kvl" / "client.conf"), "delivery=" + delivery.string() + "\n");

  // Open, but under the category form: the words look in the form opened last.
  const Outcome behind = RunCommand("kvlprep", {"--drive-c", d, "expd", "category", "calc"});
  EXPECT_EQ(behind.status, 1);
  // Only the end is compared, because the forms opened first may report things of their own. The
  // line break at the front makes sure the message starts a line.
  EXPECT_TRUE(behind.err.ends_with(
      "\nkvlprep: calc is on the expanded-data form, behind the category form: open it again with expd\n"))
      << behind.err;
}

// With a display the window opens only without words: the words of a
// script run as they do headless. The display named here does not exist, so
// a window would fail.
TEST(CommandLine, WordsRunOnTheCommandLineWhenADisplayIsThere) {
  TempDir dir;
  const fs::path delivery = dir.path() / "delivery";
  fs::create_directories(delivery);
  // As the display cannot be opened, status 0 below means that no window was tried.
  const std::string env = "-u QT_QPA_PLATFORM -u KVL_DELIVERY -u WAYLAND_DISPLAY DISPLAY=:kvl-none XDG_CONFIG_HOME=" +
                          ShellQuote((dir.path() / "config").string());
  const std::vector<std::string> args = {"--drive-c", (dir.path() / "drive").string(), "settings", "--delivery",
                                         delivery.string()};
  const Outcome r = RunCommand("kvlfetch", args, env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The stored line shows that the word really ran, and that the program did not just end quietly.
  EXPECT_EQ(ReadBytes(dir.path() / "config" / "kvl" / "client.conf"), "delivery=" + delivery.string() + "\n");
}

TEST(CommandLine, VerboseNamesEachWordBeforeItRunsAndLeavesTheStatusTextsAlone) {
  TempDir dir;
  const fs::path drive = dir.path() / "drive";
  ASSERT_EQ(RunCommand(Source("scripts/new-drive.sh").string(), {drive.string()}).status, 0);
  const std::vector<std::string> words = {"--drive-c", drive.string(), "ra", "ks", "calc"};
  const Outcome plain = RunCommand("kvlprep", words);
  std::vector<std::string> verboseWords = words;
  // Placed before the other arguments; the words and their order stay the same, so the two runs
  // can be compared.
  verboseWords.insert(verboseWords.begin(), "--verbose");
  const Outcome verbose = RunCommand("kvlprep", verboseWords);
  // Two separate streams cannot show which line came first, so a third run sends both into one.
  const Outcome merged = RunCommand("kvlprep", verboseWords, "", /*merged=*/true);

  // "calc" names a control of a form not open yet: its message, and status 1.
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.out, "RA 終わり  0\nKS(騎手） 終わり  0\n");
  EXPECT_EQ(plain.err, "kvlprep: calc is on the expanded-data form: open it first with expd\n");
  EXPECT_EQ(verbose.status, 1);
  // What a script reads from standard output must not change with --verbose.
  EXPECT_EQ(verbose.out, plain.out);
  EXPECT_EQ(verbose.err, "+ ra\n+ ks\n+ calc\n" + plain.err);
  // Each "+" line comes just before its word's own text. This holds only if a status text is
  // written out before the next word is announced, not kept in a buffer until the end.
  EXPECT_EQ(merged.out, "+ ra\nRA 終わり  0\n+ ks\nKS(騎手） 終わり  0\n+ calc\n" + plain.err);
}

TEST(CommandLine, NewDriveMakesTheDataFolderWithEverySubfolderTheStepsNeed) {
  TempDir dir;
  const fs::path drive = dir.path() / "drive";
  const std::string script = Source("scripts/new-drive.sh").string();
  ASSERT_EQ(RunCommand(script, {drive.string()}).status, 0);
  fs::create_directories(drive / "KVLQM7DPROJECT" / "OPTION1N");
  // A marker file inside one of the folders; the second run of the script must neither empty nor
  // replace that folder.
  kvl::testing::WriteBytes(drive / "KVLQM7DPROJECT" / "OPTION1N" / "KYOSOBA.dat", "kept");
  ASSERT_EQ(RunCommand(script, {drive.string()}).status, 0);  // again: what is there stays

  namespace files = formats::files;
  // Written out here from the constants the steps use, so a folder added to those must also be
  // added to this list and to the script.
  const std::string_view folders[] = {
      files::kOptionFolder,      files::kHorseEntryFolder, files::kExFolder,          files::kJockeyRideFolder,
      files::kJockeyCountsFolder, files::kDamFolder,        files::kDamDamBlockFolder, files::kDamDamTotalsFolder,
      files::kHorseBlockFolder,  files::kHorseTotalsFolder, files::kSireBlockFolder,  files::kSireTotalsFolder};
  std::vector<std::string> made;
  // Takes the names directly in the data folder, without going deeper. A directory is read in no
  // fixed order, so the names are sorted before comparing.
  for (const auto& e : fs::directory_iterator(drive / "KVLQM7DPROJECT")) made.push_back(e.path().filename().string());
  std::sort(made.begin(), made.end());
  std::vector<std::string> want;
  for (std::string_view f : folders) {
    // Cuts the data folder off the front and the separator off the end:
    // "C:\KVLQM7DPROJECT\UMAGOTOEXSETUP\" becomes "UMAGOTOEXSETUP". It relies on each constant
    // starting with kDataFolder and ending in one separator.
    f.remove_prefix(files::kDataFolder.size());
    f.remove_suffix(1);
    want.emplace_back(f);
  }
  std::sort(want.begin(), want.end());
  // Equality works both ways: a folder the script forgets fails, and so does one that is not in
  // the list.
  EXPECT_EQ(made, want);
  EXPECT_EQ(ReadBytes(drive / "KVLQM7DPROJECT" / "OPTION1N" / "KYOSOBA.dat"), "kept");
  // Without a folder argument the script answers with the same status as the programs do for a bad
  // command line.
  EXPECT_EQ(RunCommand(script, {}).status, 2);
}

TEST(CommandLine, TheGeneratorEndsWithOneLineSayingWhatItWrote) {
  TempDir dir;
  const fs::path out = dir.path() / "delivery", outside = dir.path() / "outside";
  const Outcome r = RunCommand("kvlgen", {out.string(), "--size=small", "--outside", outside.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Asserted, because the checks below take the whole output to be that one line.
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;

  long long files = 0, records = 0, bytes = 0;
  for (const auto& e : fs::directory_iterator(out)) {
    const std::string content = ReadBytes(e.path());
    ++files;
    // A record is counted by its line break, so the totals agree only if each record ends with
    // one.
    records += std::count(content.begin(), content.end(), '\n');
    bytes += static_cast<long long>(content.size());
  }
  // Compares the text up to the first comma, which holds the folder and the number of files. The
  // record and byte totals are searched for separately, so what stands between them is left open.
  EXPECT_EQ(r.out.substr(0, r.out.find(',')),
            "kvlgen: wrote the delivery " + out.string() + " (" + std::to_string(files) + " files");
  EXPECT_NE(r.out.find(" " + std::to_string(records) + " records, " + std::to_string(bytes) + " bytes)"),
            std::string::npos)
      << r.out;
  for (const std::string name :
       {"RAOPTION1NNEW.dat", "UMOPTION1NNEW.dat", "KSOPTION1NNEW.dat", "HNOPTION1NNEW.dat", "HSOPTION1NLONG.dat"}) {
    // Each file must be both named in the line and present on disk, so the message cannot claim a
    // file that was not written.
    EXPECT_NE(r.out.find(name), std::string::npos) << name;
    EXPECT_TRUE(fs::exists(outside / name)) << name;
  }
  EXPECT_NE(r.out.find(" in " + outside.string() + " and "), std::string::npos) << r.out;
  // The line closes with the second place written to, a folder of its own under the outside one,
  // which must not be empty.
  EXPECT_TRUE(r.out.ends_with(" in " + (outside / "OPTION1N").string() + "\n")) << r.out;
  EXPECT_FALSE(fs::is_empty(outside / "OPTION1N"));
}

}  // namespace
}  // namespace kvl::app
