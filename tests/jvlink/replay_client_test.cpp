/*
 * Drives a client that serves records from a delivery folder and copies or links that folder's
 * files into a cache on a thread of its own. The fixture gives each test a temporary folder and
 * the places built from it. A test fills the delivery, changes places or tuning, builds a client
 * and then opens it, since reads and statuses before a successful open give errors. Reading and
 * fetching run side by side: records come from the delivery even after the fetch is cancelled,
 * while the status counts the files fetched since the open. Hooks called after a fetch step hold
 * the thread still, so that states in between can be checked.
 */
#include "jvlink/replay_client.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace kvl::jvlink {
namespace {

namespace fs = std::filesystem;
using kvl::testing::ReadBytes;
using kvl::testing::WriteBytes;
using Strings = std::vector<std::string>;

// What one read gives: the code, and the record and file name after a record
// or the file name at the end of a file.
struct Got {
  // Above 0 the length of the record in bytes, -1 the end of one file, 0 the end of all files,
  // below -1 an error.
  std::int32_t code;
  std::string record;
  std::string file;
  friend bool operator==(const Got&, const Got&) = default;
};
// Lets a failed comparison print code, file and record instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Got& g) { return os << g.code << " " << g.file << " [" << g.record << "]"; }

// Settings file, cache and delivery all lie below one temporary folder, so a test touches nothing
// of the user's own. To try other places, a test changes them and builds a new client.
class ReplayClientTest : public ::testing::Test {
 protected:
  // Makes the delivery folder but neither the cache nor the settings folder: the client has to
  // make the cache itself, and a test that writes a settings file first makes its folder.
  ReplayClientTest() {
    fs::create_directory(Delivery());
    places.settingsFile = dir.path() / "config" / "kvl" / "client.conf";
    places.cacheFolder = dir.path() / "cache" / "kvl" / "cache";
    // With the override set, a client needs no settings file; tests of the settings reset it
    // first.
    places.deliveryOverride = Delivery();
  }
  fs::path Delivery() const { return dir.path() / "delivery"; }
  fs::path Cache() const { return places.cacheFolder; }

  struct Opened {
    std::int32_t code, readCount, downloadCount;
  };
  // The counts start at -9 so that a test can tell a count the client left alone from a count of
  // 0. A call that gives no value at all becomes -999, a code no test expects.
  Opened Open(ReplayClient& client) {
    std::string kinds = "TOKURACEDIFNBLDNSLOPYSCHHOSN", from = "20230101000000", stamp;
    std::int32_t readCount = -9, downloadCount = -9;
    const auto code = client.JVOpen(kinds, from, 3, readCount, downloadCount, stamp);
    return {code.value_or(-999), readCount, downloadCount};
  }
  // Every read up to the first 0.
  std::vector<Got> ReadAll(ReplayClient& client) {
    // -1 ends one file and the loop goes on; 0 and anything below -1 stop it. One file with two
    // records therefore gives four entries: two lengths, -1 and 0.
    std::vector<Got> got;
    std::string buffer(120000, '\0'), file;
    std::int32_t size = 120000;
    // The bound ends the test if a client never reports the end.
    for (int i = 0; i < 10000; ++i) {
      const std::int32_t code = client.JVRead(buffer, size, file).value_or(-999);
      // The buffer is kept after a record only, and the name is dropped at 0, so what the client
      // leaves in them otherwise does not enter the comparison.
      got.push_back({code, code > 0 ? buffer : std::string(), code == 0 ? std::string() : file});
      if (code > 0) {
        EXPECT_EQ(code, static_cast<std::int32_t>(buffer.size()));
      }
      if (code == 0 || code < -1) break;
    }
    return got;
  }

  // Polls until `want` files are fetched or the fetch failed: the statuses
  // seen, each once.
  static std::vector<std::int32_t> WaitFetched(ReplayClient& client, std::int32_t want) {
    std::vector<std::int32_t> seen;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const std::int32_t status = client.Status().value_or(-999);
      // Compared with the last status only: one that fell back, such as 1, 2, 1, is listed again,
      // and a check for sorted order can see it.
      if (seen.empty() || seen.back() != status) seen.push_back(status);
      // After 30 seconds the statuses so far are returned, so a stuck fetch fails the caller's
      // check on the last one instead of hanging the test.
      if (status >= want || status < 0 || std::chrono::steady_clock::now() > until) return seen;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Sorted because a folder is walked in no fixed order. Partly fetched files, named .part- and
  // the name, are listed too. The cache must exist, or the iterator throws.
  Strings CacheFiles() const {
    Strings names;
    for (const auto& e : fs::directory_iterator(Cache())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  kvl::testing::TempDir dir;
  // Plays the user: it holds the answer of the folder chooser and collects the messages shown.
  kvl::testing::FakeHost host;
  ReplayClient::Places places;
};

// A record keeps its CR LF; a lone CR or LF is plain content, bytes after the last CR LF form a
// record of their own, and an empty file has none.
TEST(RecordStream, CutsRecordsAtCrLfWhateverTheChunk) {
  struct Case {
    std::string bytes;
    Strings records;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"AB\r\n", {"AB\r\n"}},
      {"AB\r\nCD\r\n", {"AB\r\n", "CD\r\n"}},
      {"AB\r\nrest", {"AB\r\n", "rest"}},
      {"A\nB\rC\r\n", {"A\nB\rC\r\n"}},
      {"\r\n\r\n", {"\r\n", "\r\n"}},
      {"AB\r", {"AB\r"}},
      {"\n\r\r\n", {"\n\r\r\n"}},
      {std::string(5000, 'x') + "\r\n", {std::string(5000, 'x') + "\r\n"}},
  };
  kvl::testing::TempDir dir;
  // Small chunks split the line end: with 3, "AB\r\n" arrives as "AB\r" and "\n", so the stream
  // must remember the CR across reads. The largest takes each file in one piece.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 20}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "chunk " << chunk << " bytes " << c.bytes.substr(0, 20));
      WriteBytes(dir.path() / "f", c.bytes);
      RecordStream stream(chunk);
      ASSERT_TRUE(stream.Open(dir.path() / "f"));
      Strings got;
      std::string record;
      while (stream.Read(record) == RecordStream::Next::kRecord) got.push_back(record);
      EXPECT_EQ(got, c.records);
      // The loop has already met the end once; asking again must give the end again, and not an
      // error.
      EXPECT_EQ(stream.Read(record), RecordStream::Next::kEnd);
    }
  }
}

// Upper case comes before lower case, so B (0x42) is served before a (0x61).
TEST_F(ReplayClientTest, ServesTheFilesInByteOrderOfTheirNames) {
  WriteBytes(Delivery() / "b", "B1\r\nB2\r\n");
  WriteBytes(Delivery() / "a", "RA1\r\ntail");
  // An empty file still counts as served: it gives its -1 with no record before it.
  WriteBytes(Delivery() / "B", "");
  // The name starts with byte 0xC3. Compared as signed chars it would be negative and come first;
  // as unsigned bytes it comes last.
  WriteBytes(Delivery() / "\xC3\xA9", "E1\r\n");
  WriteBytes(Delivery() / ".hidden", "H1\r\n");
  fs::create_directory(Delivery() / "sub");
  WriteBytes(Delivery() / "sub" / "c", "C1\r\n");
  ReplayClient client(host, places);
  const Opened opened = Open(client);
  EXPECT_EQ(opened.code, 0);
  // B, a, b and the accented name; the hidden file, the folder and the file within it are not
  // counted.
  EXPECT_EQ(opened.readCount, 4);
  const std::vector<Got> expected = {
      {-1, "", "B"},
      {5, "RA1\r\n", "a"}, {4, "tail", "a"}, {-1, "", "a"},
      {4, "B1\r\n", "b"}, {4, "B2\r\n", "b"}, {-1, "", "b"},
      {4, "E1\r\n", "\xC3\xA9"}, {-1, "", "\xC3\xA9"},
      {0, "", ""},
  };
  EXPECT_EQ(ReadAll(client), expected);
  // Reading on after the end gives 0 again, even with an empty buffer of size 0.
  std::string buffer, file;
  std::int32_t size = 0;
  EXPECT_EQ(client.JVRead(buffer, size, file), 0);
}

TEST_F(ReplayClientTest, OpenNeedsAReadableFolder) {
  places.deliveryOverride.reset();
  {
    ReplayClient client(host, places);
    EXPECT_EQ(Open(client).code, -1);  // no setting at all
    std::string buffer, file;
    std::int32_t size = 0;
    // The error must lie below -1, since -1 would be taken for the end of a file and a reading
    // loop would go on.
    EXPECT_LT(client.JVRead(buffer, size, file).value(), -1);
    EXPECT_LT(client.Status().value(), 0);
  }
  fs::create_directories(places.settingsFile.parent_path());
  WriteBytes(places.settingsFile, "delivery=" + (dir.path() / "nowhere").string() + "\n");
  EXPECT_EQ(Open(*std::make_unique<ReplayClient>(host, places)).code, -1);
  // The settings file names the folder; an override wins over it.
  WriteBytes(Delivery() / "x", "SE\r\n");
  // A comment line and CR LF line ends are both accepted in the settings file.
  WriteBytes(places.settingsFile, "# old\r\ndelivery=" + Delivery().string() + "\r\n");
  EXPECT_EQ(Open(*std::make_unique<ReplayClient>(host, places)).readCount, 1);
  // The settings file still names a good folder here: an override that does not exist fails the
  // open and does not fall back to it.
  places.deliveryOverride = dir.path() / "nowhere";
  EXPECT_EQ(Open(*std::make_unique<ReplayClient>(host, places)).code, -1);
  // The cache must lie outside the delivery and the drive.
  places.deliveryOverride = Delivery();
  places.cacheFolder = Delivery() / "cache";
  EXPECT_EQ(Open(*std::make_unique<ReplayClient>(host, places)).code, -1);
  places.cacheFolder = dir.path() / "drive" / "cache";
  // Neither the drive folder nor the cache in it exists, so the refusal has to come from the
  // paths.
  places.keepOut = {dir.path() / "drive"};
  EXPECT_EQ(Open(*std::make_unique<ReplayClient>(host, places)).code, -1);
}

TEST_F(ReplayClientTest, FetchesTheMissingFilesIntoTheCacheFromTheOpenOn) {
  // The SE at the start makes the folder count as a delivery; without a delivered kind in some
  // file the open would be refused.
  for (const char* name : {"f1", "f2", "f3"}) WriteBytes(Delivery() / name, "SE" + std::string(name) + "\r\n");
  ReplayClient client(host, places);
  EXPECT_EQ(Open(client).downloadCount, 3);
  const std::vector<std::int32_t> seen = WaitFetched(client, 3);
  // The status may skip values between two polls but must not go down.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 3);
  EXPECT_EQ(client.Status(), 3);
  for (const char* name : {"f1", "f2", "f3"}) EXPECT_EQ(ReadBytes(Cache() / name), "SE" + std::string(name) + "\r\n");
  (void)client.Close();
  EXPECT_EQ(Open(client).downloadCount, 0);
  // The count starts anew with the open: no file was missing, so it stays 0 though the cache holds
  // three.
  EXPECT_EQ(client.Status(), 0);

  // A new file under an old name, of the same size but another time, or of
  // another size: fetched again. (A file changed in place is seen through
  // its hard link.)
  fs::remove(Delivery() / "f2");
  WriteBytes(Delivery() / "f2", "F2\r\n");
  // Leaves the access time alone and sets the modification time to 1000000 seconds after the start
  // of 1970, which the first f2 cannot have had. f1 still starts with SE and keeps the folder a
  // delivery.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (Delivery() / "f2").c_str(), times, 0), 0);
  fs::remove(Delivery() / "f3");
  WriteBytes(Delivery() / "f3", "new\r\n");
  (void)client.Close();
  EXPECT_EQ(Open(client).downloadCount, 2);
  EXPECT_EQ(WaitFetched(client, 2).back(), 2);
  EXPECT_EQ(ReadBytes(Cache() / "f2"), "F2\r\n");
  EXPECT_EQ(ReadBytes(Cache() / "f3"), "new\r\n");
  // The replaced files took over their old names, and no .part- file is left behind.
  EXPECT_EQ(CacheFiles(), (Strings{"f1", "f2", "f3"}));
}

// The status is how far the fetch thread has got, file by file, whoever
// asks and however long the fetch takes.
TEST_F(ReplayClientTest, TheStatusFollowsTheFetchFileByFile) {
  for (const char* name : {"a", "b", "c", "d"}) WriteBytes(Delivery() / name, "SE" + std::string(name) + "\r\n");
  // Declared before the client, so the client is destroyed first and its thread cannot use them
  // after they are gone.
  std::atomic<int> allowed = 0;
  int steps = 0;  // the fetch thread's own
  ReplayClient::Tuning tuning;
  // Holds the thread after step n until the test sets allowed to n. Watching stopping as well lets
  // a close end the wait; otherwise a test that failed early could hang on the held thread.
  tuning.afterFetchStep = [&](const std::atomic<bool>& stopping) {
    ++steps;
    while (steps > allowed && !stopping) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  ReplayClient client(host, places, tuning);
  EXPECT_EQ(Open(client).downloadCount, 4);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(WaitFetched(client, n).back(), n);
    // Gives a fetch that ran past the hold time to show itself as a higher status.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(client.Status(), n);  // held after the n-th file
    allowed = n;
  }
  (void)client.Close();
}

TEST_F(ReplayClientTest, WithoutLinksCopiesAChunkAtATime) {
  const std::string bytes = "SE23456789\r\nabc";
  WriteBytes(Delivery() / "big", bytes);
  std::vector<std::size_t> partSizes;
  // Both chunks are 4 bytes, so the 15 bytes are copied as 4, 4, 4 and 3, and reading has to join
  // its records from such pieces too.
  ReplayClient::Tuning tuning{.readChunk = 4, .copyChunk = 4, .hardLinks = false, .afterFetchStep = {}};
  tuning.afterFetchStep = [&](const std::atomic<bool>&) {
    std::error_code ec;
    const auto size = fs::file_size(Cache() / ".part-big", ec);
    // Runs on the fetch thread. Once the part file has been renamed, asking its size fails and 0
    // is noted, which marks the last step.
    partSizes.push_back(ec ? 0 : static_cast<std::size_t>(size));
  };
  ReplayClient client(host, places, tuning);
  EXPECT_EQ(Open(client).downloadCount, 1);
  EXPECT_EQ(WaitFetched(client, 1).back(), 1);
  (void)client.Cancel();  // the thread has ended: the sizes are all there
  // Four chunks, then the file under its own name.
  EXPECT_EQ(partSizes, (std::vector<std::size_t>{4, 8, 12, 15, 0}));
  EXPECT_EQ(ReadBytes(Cache() / "big"), bytes);
  struct stat a, b;
  ASSERT_EQ(::stat((Delivery() / "big").c_str(), &a), 0);
  ASSERT_EQ(::stat((Cache() / "big").c_str(), &b), 0);
  // Different inodes show a real copy and not a second name for the delivery's file.
  EXPECT_NE(a.st_ino, b.st_ino);
  (void)client.Close();
  // The copy counts as up to date at the next open, although it is a file of its own.
  EXPECT_EQ(Open(client).downloadCount, 0);
  // "SE23456789" and CR LF make 12 bytes, and "abc" is the 3-byte rest without a line end.
  EXPECT_EQ(ReadAll(client), (std::vector<Got>{{12, "SE23456789\r\n", "big"}, {3, "abc", "big"}, {-1, "", "big"}, {0, "", ""}}));
}

TEST_F(ReplayClientTest, CancelRemovesAPartlyFetchedFile) {
  // 100 bytes, so the first chunk of 10 leaves the file clearly unfinished when the cancel comes.
  const std::string big = "SE" + std::string(98, 'x');
  WriteBytes(Delivery() / "big", big);
  WriteBytes(Delivery() / "next", "n\r\n");
  std::atomic<bool> held = false;
  ReplayClient::Tuning tuning{.readChunk = 4, .copyChunk = 10, .hardLinks = false, .afterFetchStep = {}};
  // Held after the first chunk until the cancel.
  tuning.afterFetchStep = [&](const std::atomic<bool>& stopping) {
    held = true;
    while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  ReplayClient client(host, places, tuning);
  EXPECT_EQ(Open(client).downloadCount, 2);
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // A file counts once it is complete; the 10 bytes fetched so far do not show in the status.
  EXPECT_EQ(client.Status(), 0);
  EXPECT_EQ(CacheFiles(), Strings{".part-big"});  // the part fetched so far
  EXPECT_TRUE(client.Cancel());
  EXPECT_TRUE(CacheFiles().empty());
  EXPECT_EQ(client.Status(), 0);  // nothing more is fetched
  // Time for a thread that had not really stopped to write another file into the cache.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(CacheFiles().empty());
  // The records are still read, from the delivery.
  const std::vector<Got> expected = {
      {100, big, "big"}, {-1, "", "big"}, {3, "n\r\n", "next"}, {-1, "", "next"}, {0, "", ""}};
  EXPECT_EQ(ReadAll(client), expected);
}

TEST_F(ReplayClientTest, AFetchThatFailsIsReportedByTheNextStatus) {
  WriteBytes(Delivery() / "a", "SE\r\n");
  // The cache folder cannot be made below a file.
  WriteBytes(dir.path() / "blocked", "");
  places.cacheFolder = dir.path() / "blocked" / "cache";
  ReplayClient client(host, places);
  // The open itself succeeds and counts the file as missing; the failure appears in the status
  // alone, and stays there until the close.
  EXPECT_EQ(Open(client).downloadCount, 1);
  EXPECT_EQ(WaitFetched(client, 1).back(), ReplayClient::kFetchFailed);
  EXPECT_EQ(client.Status(), ReplayClient::kFetchFailed);
  (void)client.Close();
  EXPECT_EQ(client.Status(), ReplayClient::kNotOpen);
}

TEST_F(ReplayClientTest, DeletesOnlyAPlainFileOfItsCache) {
  WriteBytes(Delivery() / "a", "SE\r\n");
  WriteBytes(dir.path() / "outside", "keep");
  ReplayClient client(host, places);
  Open(client);
  EXPECT_EQ(WaitFetched(client, 1).back(), 1);
  fs::create_directory(Cache() / "folder");
  // The cache lies three folders deep (cache/kvl/cache), so ../../../outside names exactly the
  // file written above; it exists, and a delete that followed the path would remove it.
  for (std::string name : {"", ".", "..", "../../../outside", "folder", "missing", "a/", ".part-a"}) {
    EXPECT_EQ(client.DeleteFile(name), -1) << name;
  }
  EXPECT_TRUE(fs::exists(dir.path() / "outside"));
  std::string name = "a";
  EXPECT_EQ(client.DeleteFile(name), 0);
  EXPECT_FALSE(fs::exists(Cache() / "a"));
  // The delivery's file stays, even where the cache held a hard link to it: removing one name
  // leaves the other.
  EXPECT_TRUE(fs::exists(Delivery() / "a"));
  EXPECT_EQ(client.DeleteFile(name), -1);
}

TEST_F(ReplayClientTest, TheSettingsDialogWritesTheDeliveryFolder) {
  ReplayClient client(host, places);
  // No folder chosen stands for a closed chooser.
  EXPECT_EQ(client.SettingsDialog(), 0);  // the chooser closed: nothing set, nothing failed
  EXPECT_FALSE(fs::exists(places.settingsFile));
  EXPECT_TRUE(host.messages.empty());
  WriteBytes(dir.path() / "file", "");
  host.chosenFolder = dir.path() / "file";
  EXPECT_EQ(client.SettingsDialog(), -1);
  host.chosenFolder = dir.path() / "nowhere";
  EXPECT_EQ(client.SettingsDialog(), -1);
  EXPECT_FALSE(fs::exists(places.settingsFile));
  // One message for each refused choice, in order; the file and the missing folder get the same
  // words.
  EXPECT_EQ(host.messages, (Strings{"配信フォルダがありません: " + (dir.path() / "file").string(),
                                    "配信フォルダがありません: " + (dir.path() / "nowhere").string()}));
  host.chosenFolder = Delivery();  // empty: the set-up will say it has no data
  EXPECT_EQ(client.SettingsDialog(), 0);
  // The folder of the settings file did not exist before, so the dialog has made it too.
  EXPECT_EQ(ReadBytes(places.settingsFile), "delivery=" + Delivery().string() + "\n");
  // Without the override, the new client can know the folder from the settings file only.
  places.deliveryOverride.reset();
  ReplayClient again(host, places);
  EXPECT_EQ(again.DeliveryFolder(), Delivery());
  // The chooser opens at the stored folder; closing it keeps the setting.
  host.chosenFolder.reset();
  // Cleared so that a start folder left from an earlier dialog cannot pass the check below.
  host.chooserStart.clear();
  EXPECT_EQ(again.SettingsDialog(), 0);
  EXPECT_EQ(host.chooserStart, Delivery());
  EXPECT_EQ(ReadBytes(places.settingsFile), "delivery=" + Delivery().string() + "\n");
}

// A folder is a delivery when a file served starts with a delivered kind;
// one of other files only is refused by the settings, which keep the folder
// set before, and by the open.
TEST_F(ReplayClientTest, AFolderOfOtherFilesIsNoDelivery) {
  using Folder = ReplayClient::Folder;
  const std::string se = "SE" + std::string(20, 's') + "\r\n";
  struct Case {
    const char* name;
    // Written in the order given, so a folder must stand before the files in it.
    std::vector<std::pair<std::string, std::string>> files;  // a name ending in '/' is a folder
    Folder verdict;
  };
  // One file is enough, its first two bytes decide, and upper case is needed: "BN" alone passes,
  // "S" and "se" do not.
  const std::vector<Case> cases = {
      {"empty", {}, Folder::kEmpty},
      {"readme, text, bytes", {{"README", "Delivery of ...\n"}, {"notes.txt", "a text line\n"}, {"x", "\x93\x01"}},
       Folder::kNoDelivery},
      {"one byte, empty file", {{"a", "S"}, {"b", ""}}, Folder::kNoDelivery},
      {"lower case", {{"a", "se\r\n"}}, Folder::kNoDelivery},
      {"readme beside a delivery", {{"README", "notes\n"}, {"DA0001.dat", se}}, Folder::kDelivery},
      {"market lines only", {{"h", "HS12\r\n"}}, Folder::kDelivery},
      {"last kind, no line end", {{"z", "BN"}}, Folder::kDelivery},
      // Only what the client serves counts.
      {"hidden and below", {{".DA0001.dat", se}, {"sub/", ""}, {"sub/DA0002.dat", se}}, Folder::kEmpty},
  };
  // The folder set before each case: a refused choice must leave the settings file naming it.
  const fs::path set = dir.path() / "set";
  fs::create_directory(set);
  WriteBytes(set / "DA0001.dat", se);
  fs::create_directories(places.settingsFile.parent_path());
  const std::string setting = "delivery=" + set.string() + "\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name is also its folder's name, so names must differ from one another and from
    // the other folders here.
    const fs::path folder = dir.path() / c.name;
    fs::create_directory(folder);
    for (const auto& [name, bytes] : c.files) {
      if (name.ends_with('/')) {
        fs::create_directory(folder / name);
      } else {
        WriteBytes(folder / name, bytes);
      }
    }
    EXPECT_EQ(ReplayClient::CheckFolder(folder), c.verdict);

    // Written again for each case, because an accepted folder replaces it.
    WriteBytes(places.settingsFile, setting);
    places.deliveryOverride.reset();
    host.messages.clear();
    host.chosenFolder = folder;
    ReplayClient client(host, places);
    // An empty folder is not refused: the settings take it and the open gives 0. Only a folder
    // with files of other content is.
    const bool refused = c.verdict == Folder::kNoDelivery;
    EXPECT_EQ(client.SettingsDialog(), refused ? -1 : 0);
    EXPECT_EQ(ReadBytes(places.settingsFile), refused ? setting : "delivery=" + folder.string() + "\n");

    // The override makes the open try this folder even where the dialog has just refused to store
    // it.
    places.deliveryOverride = folder;
    ReplayClient opening(host, places);
    const Opened opened = Open(opening);
    EXPECT_EQ(opened.code, refused ? -1 : 0);
    if (refused) {
      // A refused open leaves the counts as they were, here the -9 they started with.
      EXPECT_EQ(opened.readCount, -9);
    }
    const std::string refusal = "配信データのないフォルダです: " + folder.string() +
                                "（どのファイルも RA SE UM HN KS SK CH BR BN HS のレコードで始まっていません）";
    // The refusal is said twice, once by the dialog and once by the open.
    EXPECT_EQ(host.messages, refused ? (Strings{refusal, refusal}) : Strings{});
    (void)opening.Close();
  }
}

TEST_F(ReplayClientTest, AnOpenWithNoFolderSetSaysWhereToSetIt) {
  places.deliveryOverride.reset();
  ReplayClient client(host, places);
  EXPECT_EQ(Open(client).code, -1);
  EXPECT_EQ(host.messages, Strings{"配信フォルダが設定されていません。「設定」で配信フォルダを選んでください"
                                   "（コマンドラインでは settings --delivery DIR）"});
  EXPECT_EQ(client.SourceText(), "配信フォルダ: 未設定");
  places.deliveryOverride = Delivery();
  // The text names the variable when the folder comes from the override; a folder from the
  // settings file stands without it.
  EXPECT_EQ(ReplayClient(host, places).SourceText(), "配信フォルダ: " + Delivery().string() + "（KVL_DELIVERY）");
  places.deliveryOverride.reset();
  fs::create_directories(places.settingsFile.parent_path());
  WriteBytes(places.settingsFile, "delivery=" + Delivery().string() + "\n");
  EXPECT_EQ(ReplayClient(host, places).SourceText(), "配信フォルダ: " + Delivery().string());
}

TEST(ReplayClientPlaces, ComeFromTheEnvironment) {
  const char* home = std::getenv("HOME");
  // Copied, because setting HOME below may make the pointer from getenv invalid.
  const std::string savedHome = home ? home : "";
  ::setenv("HOME", "/home/op", 1);
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  ::setenv("XDG_CACHE_HOME", "/var/c", 1);
  ::setenv("KVL_DELIVERY", "/data/d", 1);
  auto p = ReplayClient::DefaultPlaces();
  EXPECT_EQ(p.settingsFile, "/cfg/kvl/client.conf");
  EXPECT_EQ(p.cacheFolder, "/var/c/kvl/cache");
  EXPECT_EQ(p.deliveryOverride, fs::path("/data/d"));
  // Relative or empty values fall back to the home folder.
  ::setenv("XDG_CONFIG_HOME", "cfg", 1);
  ::setenv("XDG_CACHE_HOME", "", 1);
  ::setenv("KVL_DELIVERY", "", 1);
  p = ReplayClient::DefaultPlaces();
  EXPECT_EQ(p.settingsFile, "/home/op/.config/kvl/client.conf");
  EXPECT_EQ(p.cacheFolder, "/home/op/.cache/kvl/cache");
  // An empty variable means no override at all, not an override with an empty path.
  EXPECT_FALSE(p.deliveryOverride);
  // The variables belong to the whole process, so they are cleared for the tests that run after
  // this one.
  for (const char* v : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "KVL_DELIVERY"}) ::unsetenv(v);
  ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace kvl::jvlink
