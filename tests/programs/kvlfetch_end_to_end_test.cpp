// The download program as run from its command line, through the replay
// client, on a small delivery made by hand and on a generated one.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/headless.h"
#include "app/kvlfetch_program.h"
#include "download/download_fixture.h"
#include "records/record_maker.h"

namespace kvl::download {
namespace {

namespace fs = std::filesystem;
using kvl::testing::ReadBytes;
using kvl::testing::WriteBytes;
using testing::Delivered;
using testing::Kind;

// The ten raw files ExpectFiles compares, each named by its two-letter record kind and 20200101. A
// kind that is delivered but has no name here, such as TK below, is not looked for in the data
// folder.
const std::vector<std::string> kFileNames = {"RA20200101.dat", "SE20200101.dat", "UM20200101.dat", "HN20200101.dat",
                                             "KS20200101.dat", "SK20200101.dat", "CH20200101.dat", "BR20200101.dat",
                                             "BN20200101.dat", "HS20200101.dat"};

// Gives each test its own temporary folder with an empty data folder and an empty delivery. The
// programs run inside the test process, so the variables set here reach them directly and keep the
// client's settings and cache out of the user's home.
class KvlfetchTest : public ::testing::Test {
 protected:
  // `dir` is declared last but is still constructed before this body runs, so the path helpers can
  // be used here.
  KvlfetchTest() {
    fs::create_directories(Data());
    fs::create_directories(Delivery());
    ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir.path() / "cache").c_str(), 1);
    ::setenv("KVL_DELIVERY", Delivery().c_str(), 1);
  }
  ~KvlfetchTest() override {
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "KVL_DELIVERY"}) ::unsetenv(v);
  }
  fs::path Drive() const { return dir.path() / "drive_c"; }
  fs::path Data() const { return Drive() / "KVLQM7DPROJECT"; }
  fs::path Delivery() const { return dir.path() / "delivery"; }

  struct Outcome {
    int status;
    std::string out, err;
  };
  // Runs `words` in this process and captures both streams. `delivery` plays the part of
  // --delivery; left out, the client has to find the folder through KVL_DELIVERY or its stored
  // settings.
  Outcome Run(std::vector<std::string> words, std::optional<std::string> delivery = std::nullopt) {
    app::Options options;
    options.driveC = Drive().string();
    options.delivery = std::move(delivery);
    std::ostringstream out, err;
    const int status = app::RunHeadless(app::KvlfetchProgram(), options, words, out, err);
    return {status, out.str(), err.str()};
  }
  // Every one of the ten files as `expected` holds them.
  void ExpectFiles(const std::map<std::string, std::string>& expected) {
    for (const std::string& name : kFileNames) {
      ASSERT_TRUE(fs::exists(Data() / name)) << name;
      const auto it = expected.find(name);
      // A name missing from `expected` means an empty file, not an absent one: a download has to
      // leave all ten files even when a kind had no records.
      const std::string want = it == expected.end() ? std::string() : it->second;
      const std::string got = ReadBytes(Data() / name);
      EXPECT_EQ(got.size(), want.size()) << name;
      // Compared inside EXPECT_TRUE so that a failure prints the name instead of whole records;
      // the size check above gives the first clue.
      EXPECT_TRUE(got == want) << name << " differs";
    }
  }

  kvl::testing::TempDir dir;
};

TEST_F(KvlfetchTest, DownloadsAHandMadeDelivery) {
  const std::string ra = Delivered(Kind("RA"), 'r');
  const std::string hs = Delivered("HS", 200, 'h');
  const std::string se1 = Delivered(Kind("SE"), '1');
  std::string se2 = Delivered(Kind("SE"), '2');
  se2[100] = '\n';  // a lone LF stays inside its record
  const std::string um = Delivered(Kind("UM"), 'u');
  const std::string shortSe = Delivered(Kind("SE"), '3').substr(0, 100);  // the file ends without CR LF
  // TK is none of the ten kinds. It stands between HS and SE so that se1 arrives only if the
  // reader passes over it and goes on.
  WriteBytes(Delivery() / "DA0001.dat", ra + hs + Delivered("TK", 300, 't') + se1);
  // An empty file between two full ones must not end the download.
  WriteBytes(Delivery() / "DA0002.dat", "");
  WriteBytes(Delivery() / "DA0003.dat", se2 + um + shortSe);
  // The leading dot makes this a hidden file that sorts before DA0001. Its SE record is absent
  // from the expected bytes, so reading it would show.
  WriteBytes(Delivery() / ".DA0000.dat", Delivered(Kind("SE"), '0'));

  // SE collects records across files in name order: se1 from DA0001, then se2 and the cut record
  // from DA0003. The cut one keeps its 100 bytes and gets 455 blanks to reach the full 555. The
  // six kinds not listed must be empty.
  const std::map<std::string, std::string> expected = {
      {"RA20200101.dat", ra},
      {"SE20200101.dat", se1 + se2 + shortSe + std::string(555 - 100, ' ')},
      {"UM20200101.dat", records::testing::Store(*Kind("UM").layout, um)},
      {"HS20200101.dat", hs},
  };
  const Outcome first = Run({"setup", "hs-check"});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "終了\n");
  ExpectFiles(expected);
  // Again, now from the cache.
  const Outcome second = Run({"Command2"});
  EXPECT_EQ(second.status, 0) << second.err;
  // The same bytes again, so a second download replaces the files; appending would double each of
  // them.
  ExpectFiles(expected);
}

TEST_F(KvlfetchTest, TheSettingsNameTheDelivery) {
  ::unsetenv("KVL_DELIVERY");
  const Outcome none = Run({"setup"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err,
            "配信フォルダが設定されていません。「設定」で配信フォルダを選んでください（コマンドラインでは settings "
            "--delivery DIR）\nJVOpenエラー。RC=-1\n");
  // The closing word is printed even when the download fails, so only the status and standard
  // error tell the two apart.
  EXPECT_EQ(none.out, "終了\n");

  // No folder given: the command line has no chooser to ask.
  const Outcome missing = Run({"settings"});
  // Status 2 marks a wrongly used command line, while a download that fails gives 1.
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "kvlfetch: the word settings needs --delivery DIR, the folder to store\nTry 'kvlfetch --help'.\n");
  EXPECT_FALSE(fs::exists(dir.path() / "config" / "kvl" / "client.conf"));

  const std::string se = Delivered(Kind("SE"), 's');
  WriteBytes(Delivery() / "DA0001.dat", se);
  const Outcome set = Run({"settings"}, Delivery().string());
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(ReadBytes(dir.path() / "config" / "kvl" / "client.conf"), "delivery=" + Delivery().string() + "\n");
  // Neither the environment nor this call names a folder now, so the set-up can find the delivery
  // only through the client.conf just written.
  const Outcome run = Run({"setup"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(Data() / "SE20200101.dat"), se);
}

// A folder of a README, a text line and other bytes set as the delivery is
// refused, and the words after it are not run: the set-up would first
// delete the stored records. The folder set before stays.
TEST_F(KvlfetchTest, AFolderThatHoldsNoDeliveryIsRefusedBeforeAnythingIsDeleted) {
  ::unsetenv("KVL_DELIVERY");
  const std::string ra = Delivered(Kind("RA"), 'r');
  const std::string hs = Delivered("HS", 200, 'h');
  WriteBytes(Delivery() / "DA0001.dat", ra + hs);
  // Words run in order within one call, so `setup` already uses the folder that `settings` has
  // just stored.
  ASSERT_EQ(Run({"settings", "setup"}, Delivery().string()).status, 0);
  const std::map<std::string, std::string> stored = {{"RA20200101.dat", ra}, {"HS20200101.dat", hs}};
  ExpectFiles(stored);
  const fs::path conf = dir.path() / "config" / "kvl" / "client.conf";
  const std::string setting = ReadBytes(conf);

  const fs::path junk = dir.path() / "junk";
  fs::create_directory(junk);
  WriteBytes(junk / "README", "How to use this folder\n");
  WriteBytes(junk / "line.txt", "a text line\n");
  // The length is given because the first byte is NUL; without it the string would end up empty.
  WriteBytes(junk / "bytes", std::string("\x00\x81\xff\x10", 4));
  const Outcome refused = Run({"settings", "setup", "hs-check"}, junk.string());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "配信データのないフォルダです: " + junk.string() +
                             "（どのファイルも RA SE UM HN KS SK CH BR BN HS のレコードで始まっていません）\n"
                             "エラーのためJV-Linkの設定に失敗しました。\n");
  // `setup` prints its closing word even after a failure, so empty output shows that it never
  // started.
  EXPECT_EQ(refused.out, "");
  ExpectFiles(stored);
  EXPECT_EQ(ReadBytes(conf), setting);
}

// The folder is set and exists but holds no files, which gets a different message from having no
// folder set.
TEST_F(KvlfetchTest, AnEmptyDeliveryHasNoData) {
  const Outcome r = Run({"setup"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "該当するデータがありません。\n");
  EXPECT_EQ(r.out, "終了\n");
}

TEST_F(KvlfetchTest, DownloadsAGeneratedDeliveryAsTheGeneratorExpects) {
  const char* binary = std::getenv("KVL_BINARY_DIR");
  const fs::path kvlgen = binary ? fs::path(binary) / "kvlgen" : fs::path();
  if (kvlgen.empty() || !fs::exists(kvlgen)) GTEST_SKIP() << "kvlgen is not built";
  const fs::path expect = dir.path() / "expect";
  const std::string command = "'" + kvlgen.string() + "' '" + Delivery().string() + "' --size small --expect '" +
                              expect.string() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::map<std::string, std::string> expected;
  for (const std::string& name : kFileNames) {
    // Every name is required from the generator, so ExpectFiles never falls back to its empty
    // default here.
    ASSERT_TRUE(fs::exists(expect / name)) << name;
    expected[name] = ReadBytes(expect / name);
  }
  const Outcome r = Run({"setup"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "終了\n");
  ExpectFiles(expected);
}

// While another program has the data folder, the set-up download and the
// check write nothing there; the client's settings are not the folder's.
TEST_F(KvlfetchTest, TheSetUpDownloadWaitsForAFolderInUse) {
  WriteBytes(Delivery() / "DA0001.dat", Delivered(Kind("RA"), 'r'));
  // flock belongs to the open file, not to the process, so this separate descriptor blocks the
  // program even though both run in one process. O_CREAT is needed because the new data folder has
  // no lock file yet.
  const int other = ::open((Data() / ".kvl.lock").c_str(), O_RDONLY | O_CREAT, 0644);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  // The run ends at once with status 1; it does not block until the lock is free.
  const Outcome refused = Run({"setup", "hs-check"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "データフォルダは別のプログラムが使用中です: " + Data().string() + "\n");
  EXPECT_FALSE(fs::exists(Data() / "RA20200101.dat"));
  // The lock is still held here, so success shows that storing the settings does not need it.
  EXPECT_EQ(Run({"settings"}, Delivery().string()).status, 0);
  ::close(other);
  // Closing the only descriptor released the lock, and the same download now goes through.
  const Outcome ran = Run({"setup"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ReadBytes(Data() / "RA20200101.dat"), Delivered(Kind("RA"), 'r'));
}

}  // namespace
}  // namespace kvl::download
