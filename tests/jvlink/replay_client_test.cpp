#include "jvlink/replay_client.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>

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
  std::int32_t code;
  std::string record;
  std::string file;
  friend bool operator==(const Got&, const Got&) = default;
};
std::ostream& operator<<(std::ostream& os, const Got& g) { return os << g.code << " " << g.file << " [" << g.record << "]"; }

class ReplayClientTest : public ::testing::Test {
 protected:
  ReplayClientTest() {
    fs::create_directory(Delivery());
    places.settingsFile = dir.path() / "config" / "kvl" / "client.conf";
    places.cacheFolder = dir.path() / "cache" / "kvl" / "cache";
    places.deliveryOverride = Delivery();
  }
  fs::path Delivery() const { return dir.path() / "delivery"; }
  fs::path Cache() const { return places.cacheFolder; }

  struct Opened {
    std::int32_t code, readCount, downloadCount;
  };
  Opened Open(ReplayClient& client) {
    std::string kinds = "TOKURACEDIFNBLDNSLOPYSCHHOSN", from = "20230101000000", stamp;
    std::int32_t readCount = -9, downloadCount = -9;
    const auto code = client.JVOpen(kinds, from, 3, readCount, downloadCount, stamp);
    return {code.value_or(-999), readCount, downloadCount};
  }
  // Every read up to the first 0.
  std::vector<Got> ReadAll(ReplayClient& client) {
    std::vector<Got> got;
    std::string buffer(120000, '\0'), file;
    std::int32_t size = 120000;
    for (int i = 0; i < 10000; ++i) {
      const std::int32_t code = client.JVRead(buffer, size, file).value_or(-999);
      got.push_back({code, code > 0 ? buffer : std::string(), code == 0 ? std::string() : file});
      if (code > 0) {
        EXPECT_EQ(code, static_cast<std::int32_t>(buffer.size()));
      }
      if (code == 0 || code < -1) break;
    }
    return got;
  }

  kvl::testing::TempDir dir;
  kvl::testing::FakeHost host;
  ReplayClient::Places places;
};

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
      EXPECT_EQ(stream.Read(record), RecordStream::Next::kEnd);
    }
  }
}

TEST_F(ReplayClientTest, ServesTheFilesInByteOrderOfTheirNames) {
  WriteBytes(Delivery() / "b", "B1\r\nB2\r\n");
  WriteBytes(Delivery() / "a", "A1\r\ntail");
  WriteBytes(Delivery() / "B", "");
  WriteBytes(Delivery() / "\xC3\xA9", "E1\r\n");
  WriteBytes(Delivery() / ".hidden", "H1\r\n");
  fs::create_directory(Delivery() / "sub");
  WriteBytes(Delivery() / "sub" / "c", "C1\r\n");
  ReplayClient client(host, places);
  const Opened opened = Open(client);
  EXPECT_EQ(opened.code, 0);
  EXPECT_EQ(opened.readCount, 4);
  const std::vector<Got> expected = {
      {-1, "", "B"},
      {4, "A1\r\n", "a"}, {4, "tail", "a"}, {-1, "", "a"},
      {4, "B1\r\n", "b"}, {4, "B2\r\n", "b"}, {-1, "", "b"},
      {4, "E1\r\n", "\xC3\xA9"}, {-1, "", "\xC3\xA9"},
      {0, "", ""},
  };
  EXPECT_EQ(ReadAll(client), expected);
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
    EXPECT_LT(client.JVRead(buffer, size, file).value(), -1);
    EXPECT_LT(client.Status().value(), 0);
  }
  fs::create_directories(places.settingsFile.parent_path());
  WriteBytes(places.settingsFile, "delivery=" + (dir.path() / "nowhere").string() + "\n");
  EXPECT_EQ(Open(*std::make_unique<ReplayClient>(host, places)).code, -1);
  // The settings file names the folder; an override wins over it.
  WriteBytes(Delivery() / "x", "X\r\n");
  WriteBytes(places.settingsFile, "# old\r\ndelivery=" + Delivery().string() + "\r\n");
  EXPECT_EQ(Open(*std::make_unique<ReplayClient>(host, places)).readCount, 1);
  places.deliveryOverride = dir.path() / "nowhere";
  EXPECT_EQ(Open(*std::make_unique<ReplayClient>(host, places)).code, -1);
  // The cache must lie outside the delivery and the drive.
  places.deliveryOverride = Delivery();
  places.cacheFolder = Delivery() / "cache";
  EXPECT_EQ(Open(*std::make_unique<ReplayClient>(host, places)).code, -1);
  places.cacheFolder = dir.path() / "drive" / "cache";
  places.keepOut = {dir.path() / "drive"};
  EXPECT_EQ(Open(*std::make_unique<ReplayClient>(host, places)).code, -1);
}

TEST_F(ReplayClientTest, EachStatusFetchesOneFileIntoTheCache) {
  for (const char* name : {"f1", "f2", "f3"}) WriteBytes(Delivery() / name, std::string(name) + "\r\n");
  ReplayClient client(host, places);
  EXPECT_EQ(Open(client).downloadCount, 3);
  Strings cached;
  std::vector<std::int32_t> statuses;
  for (int i = 0; i < 4; ++i) statuses.push_back(client.Status().value());
  EXPECT_EQ(statuses, (std::vector<std::int32_t>{1, 2, 3, 3}));
  for (const char* name : {"f1", "f2", "f3"}) EXPECT_EQ(ReadBytes(Cache() / name), std::string(name) + "\r\n");
  (void)client.Close();
  EXPECT_EQ(Open(client).downloadCount, 0);
  EXPECT_EQ(client.Status(), 0);

  // A new file under an old name, of the same size but another time, or of
  // another size: fetched again. (A file changed in place is seen through
  // its hard link.)
  fs::remove(Delivery() / "f2");
  WriteBytes(Delivery() / "f2", "F2\r\n");
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (Delivery() / "f2").c_str(), times, 0), 0);
  fs::remove(Delivery() / "f3");
  WriteBytes(Delivery() / "f3", "new\r\n");
  (void)client.Close();
  EXPECT_EQ(Open(client).downloadCount, 2);
  EXPECT_EQ(client.Status(), 1);
  EXPECT_EQ(client.Status(), 2);
  EXPECT_EQ(ReadBytes(Cache() / "f2"), "F2\r\n");
  EXPECT_EQ(ReadBytes(Cache() / "f3"), "new\r\n");
}

TEST_F(ReplayClientTest, WithoutLinksCopiesAShareAtATime) {
  const std::string bytes = "0123456789\r\nabc";
  WriteBytes(Delivery() / "big", bytes);
  ReplayClient client(host, places, ReplayClient::Tuning{.readChunk = 4, .copyPerStatus = 4, .hardLinks = false});
  EXPECT_EQ(Open(client).downloadCount, 1);
  std::vector<std::int32_t> statuses;
  for (int i = 0; i < 6; ++i) statuses.push_back(client.Status().value());
  EXPECT_EQ(statuses, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(ReadBytes(Cache() / "big"), bytes);
  struct stat a, b;
  ASSERT_EQ(::stat((Delivery() / "big").c_str(), &a), 0);
  ASSERT_EQ(::stat((Cache() / "big").c_str(), &b), 0);
  EXPECT_NE(a.st_ino, b.st_ino);
  (void)client.Close();
  EXPECT_EQ(Open(client).downloadCount, 0);
  EXPECT_EQ(ReadAll(client), (std::vector<Got>{{12, "0123456789\r\n", "big"}, {3, "abc", "big"}, {-1, "", "big"}, {0, "", ""}}));
}

TEST_F(ReplayClientTest, CancelRemovesAPartlyFetchedFile) {
  WriteBytes(Delivery() / "big", std::string(100, 'x'));
  ReplayClient client(host, places, ReplayClient::Tuning{.readChunk = 4, .copyPerStatus = 10, .hardLinks = false});
  Open(client);
  EXPECT_EQ(client.Status(), 0);
  auto files = [&] {
    Strings names;
    for (const auto& e : fs::directory_iterator(Cache())) names.push_back(e.path().filename().string());
    return names;
  };
  EXPECT_EQ(files().size(), 1u);  // the part fetched so far
  EXPECT_TRUE(client.Cancel());
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(client.Status(), 0);  // nothing more is fetched
  EXPECT_TRUE(files().empty());
}

TEST_F(ReplayClientTest, DeletesOnlyAPlainFileOfItsCache) {
  WriteBytes(Delivery() / "a", "A\r\n");
  WriteBytes(dir.path() / "outside", "keep");
  ReplayClient client(host, places);
  Open(client);
  EXPECT_EQ(client.Status(), 1);
  fs::create_directory(Cache() / "folder");
  for (std::string name : {"", ".", "..", "../../../outside", "folder", "missing", "a/", ".part-a"}) {
    EXPECT_EQ(client.DeleteFile(name), -1) << name;
  }
  EXPECT_TRUE(fs::exists(dir.path() / "outside"));
  std::string name = "a";
  EXPECT_EQ(client.DeleteFile(name), 0);
  EXPECT_FALSE(fs::exists(Cache() / "a"));
  EXPECT_TRUE(fs::exists(Delivery() / "a"));
  EXPECT_EQ(client.DeleteFile(name), -1);
}

TEST_F(ReplayClientTest, TheSettingsDialogWritesTheDeliveryFolder) {
  ReplayClient client(host, places);
  EXPECT_EQ(client.SettingsDialog(), -1);  // nothing chosen
  EXPECT_FALSE(fs::exists(places.settingsFile));
  WriteBytes(dir.path() / "file", "");
  host.chosenFolder = dir.path() / "file";
  EXPECT_EQ(client.SettingsDialog(), -1);
  host.chosenFolder = dir.path() / "nowhere";
  EXPECT_EQ(client.SettingsDialog(), -1);
  EXPECT_FALSE(fs::exists(places.settingsFile));
  host.chosenFolder = Delivery();
  EXPECT_EQ(client.SettingsDialog(), 0);
  EXPECT_EQ(ReadBytes(places.settingsFile), "delivery=" + Delivery().string() + "\n");
  places.deliveryOverride.reset();
  ReplayClient again(host, places);
  EXPECT_EQ(again.DeliveryFolder(), Delivery());
  // The chooser opens at the stored folder; closing it keeps the setting.
  host.chosenFolder.reset();
  host.chooserStart.clear();
  EXPECT_EQ(again.SettingsDialog(), -1);
  EXPECT_EQ(host.chooserStart, Delivery());
  EXPECT_EQ(ReadBytes(places.settingsFile), "delivery=" + Delivery().string() + "\n");
}

TEST(ReplayClientPlaces, ComeFromTheEnvironment) {
  const char* home = std::getenv("HOME");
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
  EXPECT_FALSE(p.deliveryOverride);
  for (const char* v : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "KVL_DELIVERY"}) ::unsetenv(v);
  ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace kvl::jvlink
