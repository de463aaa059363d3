#include "platform/record_file.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kvl::platform {
namespace {

using kvl::testing::ReadBytes;
using kvl::testing::TempDir;
using kvl::testing::WriteBytes;

TEST(RecordCount, NearestWholeNumberHalvesToEven) {
  struct Case {
    std::int64_t bytes, length, nearest, whole;
  } cases[] = {
      {0, 10, 0, 0},   {10, 10, 1, 1}, {14, 10, 1, 1}, {15, 10, 2, 1}, {25, 10, 2, 2},
      {26, 10, 3, 2},  {5, 10, 0, 0},  {6, 10, 1, 0},  {35, 10, 4, 3}, {1110, 555, 2, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NearestRecordCount(c.bytes, c.length), c.nearest) << c.bytes;
    EXPECT_EQ(WholeRecordCount(c.bytes, c.length), c.whole) << c.bytes;
  }
}

class RecordFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  Drive drive{dir.path()};
};

TEST_F(RecordFileTest, MissingFileIsCreatedEmpty) {
  auto f = RecordFile::Open(drive, "C:\\A.dat", 4);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Count(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "A.dat"));
}

TEST_F(RecordFileTest, FileInMissingFolderCannotBeOpened) {
  auto f = RecordFile::Open(drive, "C:\\NOFOLDER\\A.dat", 4);
  EXPECT_FALSE(f);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "NOFOLDER"));
}

// A file rewritten in place and cut holds what a new file would.
TEST_F(RecordFileTest, TruncateCutsAfterTheRecord) {
  WriteBytes(dir.path() / "T.dat", "aaaabbbbccccdd");
  auto f = RecordFile::Open(drive, "C:\\T.dat", 4);
  ASSERT_TRUE(f);
  std::string r;
  ASSERT_TRUE(f->Read(1, r));  // fills the read-ahead window
  ASSERT_TRUE(f->Write(1, "xxxx"));
  ASSERT_TRUE(f->Truncate(1));
  EXPECT_EQ(f->Count(), 1);
  ASSERT_TRUE(f->Read(2, r));
  EXPECT_EQ(r, "    ");
  ASSERT_TRUE(f->Write(2, "yyyy"));
  ASSERT_TRUE(f->Close());
  EXPECT_EQ(ReadBytes(dir.path() / "T.dat"), "xxxxyyyy");
}

TEST_F(RecordFileTest, RecordsLieAtTheirNumberAndReadBackPadded) {
  {
    auto f = RecordFile::Open(drive, "C:\\R.dat", 4);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Write(2, "bbbb"));
    ASSERT_TRUE(f->Write(3, "cc"));  // padded with blanks
    ASSERT_TRUE(f->Write(1, "aaaaXX"));  // cut to the length
    std::string r;
    ASSERT_TRUE(f->Read(2, r));  // sees the pending write
    EXPECT_EQ(r, "bbbb");
    ASSERT_TRUE(f->Close());
  }
  EXPECT_EQ(ReadBytes(dir.path() / "R.dat"), "aaaabbbbcc  ");
  WriteBytes(dir.path() / "R.dat", "aaaabbbbc");
  auto f = RecordFile::Open(drive, "C:\\R.dat", 4);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Count(), 2);
  std::string r;
  ASSERT_TRUE(f->Read(3, r));
  EXPECT_EQ(r, "c   ");
  ASSERT_TRUE(f->Read(9, r));
  EXPECT_EQ(r, "    ");
}

TEST_F(RecordFileTest, SequentialReadsSeeEarlierWrites) {
  auto f = RecordFile::Open(drive, "C:\\S.dat", 3);
  ASSERT_TRUE(f);
  for (int n = 1; n <= 1000; ++n) ASSERT_TRUE(f->Write(n, std::to_string(n % 900 + 100)));
  std::string r;
  for (int n = 1; n <= 1000; ++n) {
    ASSERT_TRUE(f->Read(n, r));
    ASSERT_EQ(r, std::to_string(n % 900 + 100));
  }
  // Rewrite a record inside the read-ahead window, then read it again.
  ASSERT_TRUE(f->Write(500, "xyz"));
  ASSERT_TRUE(f->Read(499, r));
  ASSERT_TRUE(f->Read(500, r));
  EXPECT_EQ(r, "xyz");
  EXPECT_EQ(f->Count(), 1000);
}

// The read-ahead window does not end on a record boundary: a record that
// runs past its end, read out of order, still comes back whole.
TEST_F(RecordFileTest, RecordAcrossTheEndOfTheReadAheadWindowIsReadWhole) {
  constexpr int kLength = 178;
  std::string bytes;
  for (int n = 1; n <= 3000; ++n) {
    std::string r = std::to_string(n);
    r.resize(kLength - 2, '.');
    bytes += r + "\r\n";
  }
  WriteBytes(dir.path() / "W.dat", bytes);
  auto f = RecordFile::Open(drive, "C:\\W.dat", kLength);
  ASSERT_TRUE(f);
  std::string r;
  // Two records in a row load the window; read backwards, it stays.
  ASSERT_TRUE(f->Read(1, r));
  ASSERT_TRUE(f->Read(2, r));
  for (int n = 3000; n >= 1; --n) {
    ASSERT_TRUE(f->Read(n, r));
    ASSERT_EQ(r, bytes.substr(static_cast<std::size_t>(n - 1) * kLength, kLength)) << n;
  }
}

// Read system calls of this process so far, or -1 where the system does not
// tell.
long long ReadCalls() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value)
    if (name == "syscr:") return value;
  return -1;
}

// Records read by turns from several places of the file, some runs
// backwards, as chosen records in key order come: each comes back whole and
// current, and the file is read about once, not once per record.
TEST_F(RecordFileTest, ReadsByTurnsFromSeveralPlacesReadTheFileAboutOnce) {
  constexpr int kLength = 555;
  constexpr int kPlaces = 5;
  constexpr int kPerPlace = 4000;
  std::string bytes;
  for (int n = 1; n <= kPlaces * kPerPlace; ++n) {
    std::string r = std::to_string(n);
    r.resize(kLength, static_cast<char>('a' + n % 26));
    bytes += r;
  }
  WriteBytes(dir.path() / "K.dat", bytes);
  auto f = RecordFile::Open(drive, "C:\\K.dat", kLength);
  ASSERT_TRUE(f);
  std::vector<int> order;
  for (int i = 0; i < kPerPlace; i += 10) {
    for (int p = 0; p < kPlaces; ++p) {
      for (int k = 0; k < 10; ++k) order.push_back(p * kPerPlace + i + (p % 2 == 0 ? k : 9 - k) + 1);
    }
  }
  std::string r;
  const long long before = ReadCalls();
  for (int n : order) {
    ASSERT_TRUE(f->Read(n, r));
    ASSERT_EQ(r, bytes.substr(static_cast<std::size_t>(n - 1) * kLength, kLength)) << n;
  }
  const long long reads = ReadCalls() - before;
  if (before >= 0) {
    // 256 KiB windows: about 43 for the file.
    EXPECT_LE(reads, 60) << "read calls for " << order.size() << " records";
  }
  // A write inside a window and a cut are seen by the next reads.
  ASSERT_TRUE(f->Write(kPerPlace + 7, "changed"));
  ASSERT_TRUE(f->Read(kPerPlace + 7, r));
  EXPECT_EQ(r, "changed" + std::string(kLength - 7, ' '));
  ASSERT_TRUE(f->Truncate(3 * kPerPlace));
  ASSERT_TRUE(f->Read(3 * kPerPlace + 1, r));
  EXPECT_EQ(r, std::string(kLength, ' '));
  ASSERT_TRUE(f->Read(3 * kPerPlace, r));
  EXPECT_EQ(r, bytes.substr(static_cast<std::size_t>(3 * kPerPlace - 1) * kLength, kLength));
}

// A file read on record after record keeps one window, refilled as the reads
// pass its end; a file that grows past a window that ended with it is read
// anew there.
TEST_F(RecordFileTest, ReadingOnAfterTheFileGrewSeesTheNewRecords) {
  WriteBytes(dir.path() / "G.dat", "aaaabbbbcccc");
  auto f = RecordFile::Open(drive, "C:\\G.dat", 4);
  ASSERT_TRUE(f);
  std::string r;
  ASSERT_TRUE(f->Read(1, r));
  ASSERT_TRUE(f->Read(3, r));
  EXPECT_EQ(r, "cccc");
  ASSERT_TRUE(f->Write(4, "dddd"));
  ASSERT_TRUE(f->Write(5, "ee"));
  ASSERT_TRUE(f->Read(4, r));
  EXPECT_EQ(r, "dddd");
  ASSERT_TRUE(f->Read(2, r));
  EXPECT_EQ(r, "bbbb");
  ASSERT_TRUE(f->Read(5, r));
  EXPECT_EQ(r, "ee  ");
  ASSERT_TRUE(f->Close());
  EXPECT_EQ(ReadBytes(dir.path() / "G.dat"), "aaaabbbbccccddddee  ");
}

TEST_F(RecordFileTest, AHeldFileServesReadsInAnyOrder) {
  WriteBytes(dir.path() / "H.dat", "aaabbbcccdd");
  auto f = RecordFile::Open(drive, "C:\\H.dat", 3);
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->Hold());
  std::string r;
  const std::pair<int, const char*> reads[] = {{3, "ccc"}, {1, "aaa"}, {4, "dd "}, {2, "bbb"}, {5, "   "}};
  for (const auto& [n, want] : reads) {
    ASSERT_TRUE(f->Read(n, r));
    EXPECT_EQ(r, want) << n;
  }
  ASSERT_TRUE(f->Write(2, "xyz"));
  ASSERT_TRUE(f->Read(2, r));
  EXPECT_EQ(r, "xyz");
}

// A device that fills up mid-write (here a file size limit) takes part of a
// record: the count then goes by the bytes that reached the file, and the
// failure is said in Japanese. Run in a child, which alone gets the limit.
bool WritesPastAFileSizeLimit(Drive& drive, const std::filesystem::path& file) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{1050, 1050};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  auto f = RecordFile::Open(drive, "C:\\A.dat", 100);
  if (!f) return false;
  for (int n = 1; n <= 15; ++n)
    if (!f->Write(n, std::string(100, 'x'))) return false;
  std::string record;
  const Status flushed = f->Read(1, record);  // the writes reach the file first
  return !flushed && flushed.why() == "書き込めませんでした: C:\\A.dat（ファイルが大きすぎます）" && f->SizeBytes() == 1050 &&
         f->Count() == 10 && std::filesystem::file_size(file) == 1050;
}

TEST_F(RecordFileTest, OnlyBytesThatReachedTheFileCount) {
  EXPECT_EXIT(std::exit(WritesPastAFileSizeLimit(drive, dir.path() / "A.dat") ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kvl::platform
