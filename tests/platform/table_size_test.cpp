#include "platform/table_size.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/drive.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace kvl::platform {
namespace {

TEST(TableLimit, IsWhatMemoryAndA32BitCountAllow) {
  EXPECT_GT(MaxTableBytes(), 0);
  EXPECT_EQ(TableLimit(1), std::min<std::int64_t>(MaxTableBytes(), kMaxCount32));
  EXPECT_EQ(TableLimit(1000), std::min<std::int64_t>(MaxTableBytes() / 1000, kMaxCount32));
}

// A sparse file of a terabyte, "C:\\KVLQM7DPROJECT\\A.dat": it takes no disk
// space yet claims more records than memory.
struct TerabyteFile {
  TerabyteFile() {
    std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT");
    kvl::testing::WriteBytes(host, "");
    std::filesystem::resize_file(host, std::uintmax_t{1} << 40);
  }
  kvl::testing::TempDir dir;
  const std::filesystem::path host = dir.path() / "KVLQM7DPROJECT" / "A.dat";
  Drive drive{dir.path()};
  const DosPath path{"C:\\KVLQM7DPROJECT\\A.dat"};
};

TEST(RecordFileHold, AFileLargerThanATableIsAFailureNotTheEndOfTheProgram) {
  TerabyteFile sparse;
  auto file = RecordFile::Open(sparse.drive, sparse.path, 100);
  ASSERT_TRUE(file);
  const Status held = file->Hold();
  ASSERT_FALSE(held);
  EXPECT_EQ(held.why().rfind("レコードが多すぎます: C:\\KVLQM7DPROJECT\\A.dat（", 0), 0u) << held.why();
  std::string record;
  EXPECT_TRUE(file->Read(1, record));  // still open for reads one at a time
}

// Whole-file reads are refused by their size before anything is read,
// naming the file: as text by its bytes, as records by their count.
TEST(ReadWholeFile, AFileLargerThanATableIsAFailureNamingIt) {
  TerabyteFile sparse;
  Drive& drive = sparse.drive;
  const DosPath& path = sparse.path;
  const auto text = ReadWholeFile(drive, path);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.why(), "ファイルが大きすぎます: C:\\KVLQM7DPROJECT\\A.dat（1099511627776 バイト、扱えるのは " +
                            std::to_string(MaxTableBytes()) + " バイトまで）");
  const auto records = ReadWholeRecords(drive, path, 1000, 1000);
  ASSERT_FALSE(records);
  EXPECT_EQ(records.why(), "レコードが多すぎます: C:\\KVLQM7DPROJECT\\A.dat（1099511628 件、扱えるのは " +
                               std::to_string(TableLimit(1000)) + " 件まで）");
  // Nor is it read only as far as a record wanted.
  const auto found = FindRecord(drive, path, 1000, 1000, [](std::string_view) { return true; });
  ASSERT_FALSE(found);
  EXPECT_EQ(found.why(), records.why());
  kvl::testing::WriteBytes(sparse.host, "12345");
  EXPECT_EQ(*ReadWholeRecords(drive, path, 1000, 1000), "12345");
}

}  // namespace
}  // namespace kvl::platform
