/*
 * Checks the Japanese lines shown to the user: the reason for a system error, names made
 * printable, the fixed sentence forms and the limits on record counts. The last test provokes real
 * failures in a temporary drive and compares the complete line, which joins a sentence form, the
 * path as the program spells it and a reason.
 */
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/drive.h"
#include "platform/record_file.h"
#include "platform/sjis.h"
#include "platform/table_size.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace kvl::platform {
namespace {

namespace fs = std::filesystem;

TEST(SystemReason, NamesTheCommonErrorsInJapanese) {
  // Errors that mean the same to a user share one text, as EACCES and EPERM do. EXDEV has no text
  // of its own here and falls back to its number, 18 on Linux.
  struct Case {
    int error;
    const char* reason;
  } cases[] = {
      {EACCES, "アクセスが拒否されました"}, {EPERM, "アクセスが拒否されました"},
      {ENOSPC, "ディスクの空きがありません"}, {EDQUOT, "ディスクの空きがありません"},
      {EISDIR, "フォルダです"},             {ENOENT, "ありません"},
      {EIO, "入出力エラー"},                {EFBIG, "ファイルが大きすぎます"},
      {ELOOP, "リンクです"},                {EXDEV, "エラー番号 18"},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemReason(c.error), c.reason) << c.error;
}

TEST(DisplayName, ShowsControlBytesEscapedAndCharactersDecoded) {
  // Input is Shift-JIS bytes and output UTF-8. The length passed with "a\0b" keeps the bytes after
  // the zero, and the split literal "\x83\x5C" "1" keeps the 1 out of the hex escape.
  struct Case {
    std::string sjis;
    std::string shown;
  } cases[] = {
      {"2019100001", "2019100001"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"x\ty\x7F", "x\\x09y\\x7f"},
      {"\x83\x5C" "1", "ソ1"},           // 0x5C as a second byte is no separator
      {"\x83\x0A", "\xEF\xBF\xBD\\x0a"},  // a lead byte before a control byte is invalid
      {Sjis("馬") + "\x1B[2J", "馬\\x1b[2J"},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayName(c.sjis), c.shown) << c.shown;
}

TEST(LineForms, ReadAsTheMessagesSayThem) {
  EXPECT_EQ(WriteFailed("C:\\A.dat", "ディスクの空きがありません"),
            "書き込めませんでした: C:\\A.dat（ディスクの空きがありません）");
  EXPECT_EQ(ReadFailed("C:\\A.dat", "フォルダです"), "読めませんでした: C:\\A.dat（フォルダです）");
  // Six bytes: 77AB, a zero byte and the digit 1. Written in one literal, \01 would be read as a
  // single octal escape.
  EXPECT_EQ(UnusableName(std::string("77AB\0" "1", 6)), "ファイル名にできません: 77AB\\x001");
  // The name being turned down comes first, then the one it collides with; these two differ only
  // in letter case.
  EXPECT_EQ(SameFileName("77ab0001", "77AB0001"), "同じファイル名になります: 77ab0001（77AB0001 と同じ）");
}

TEST(CheckTableSize, ACountBeyondWhatTheStepHoldsIsAFailure) {
  EXPECT_TRUE(CheckTableSize(0, 10, "C:\\A.dat"));
  // The limit is inclusive: 10 of 10 passes and 11 is the first count refused.
  EXPECT_TRUE(CheckTableSize(10, 10, "C:\\A.dat"));
  const Status over = CheckTableSize(11, 10, "C:\\A.dat");
  ASSERT_FALSE(over);
  EXPECT_EQ(over.why(), "レコードが多すぎます: C:\\A.dat（11 件、扱えるのは 10 件まで）");
  // A negative count is refused as well, not taken for a small one.
  EXPECT_FALSE(CheckTableSize(-1, 10, "C:\\A.dat"));
  // A count a step's 32-bit counter cannot hold is reported, never read as 0.
  EXPECT_FALSE(Count32(kMaxCount32 + 1, "C:\\A.dat"));
  EXPECT_EQ(*Count32(kMaxCount32, "C:\\A.dat"), kMaxCount32);
}

// The platform's failures name the file as the program spells it, and the
// reason in Japanese, never the system's English text.
TEST(PlatformFailures, AreJapaneseLines) {
  kvl::testing::TempDir dir;
  // OPTION1N is made as a folder so that opening it as a record file fails with the folder reason.
  fs::create_directories(dir.path() / "KVLQM7DPROJECT" / "OPTION1N");
  Drive drive(dir.path());
  // The calls run in order while this array is built, so the failures have already happened when
  // the loop compares them. The drive and its folders must therefore exist before it.
  struct Case {
    const char* what;
    Status status;
    std::string why;
  } cases[] = {
      {"read of a missing file", ReadWholeFile(drive, "C:\\KVLQM7DPROJECT\\NONE.dat").status(),
       "読めませんでした: C:\\KVLQM7DPROJECT\\NONE.dat（ありません）"},
      {"record file in place of a folder", RecordFile::Open(drive, "C:\\KVLQM7DPROJECT\\OPTION1N", 4).status(),
       "開けませんでした: C:\\KVLQM7DPROJECT\\OPTION1N（フォルダです）"},
      {"written into a missing folder", WriteWholeFile(drive, "C:\\KVLQM7DPROJECT\\NOFOLDER\\A.dat", "x"),
       "書き込めませんでした: C:\\KVLQM7DPROJECT\\NOFOLDER\\A.dat（ありません）"},
      {"delete of a missing file", drive.Delete("C:\\KVLQM7DPROJECT\\NONE.dat"),
       "削除できませんでした: C:\\KVLQM7DPROJECT\\NONE.dat（ありません）"},
      {"a control byte in a data name", drive.Resolve(DosPath("C:\\KVLQM7DPROJECT\\", "A\x01.dat")).status(),
       "ファイル名にできません: C:\\KVLQM7DPROJECT\\A\\x01.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.status);
    // The opening words tell which operation failed: reading, opening, writing or deleting. The
    // last case blames the name itself and shows its control byte as \x01.
    EXPECT_EQ(c.status.why(), c.why);
  }
}

}  // namespace
}  // namespace kvl::platform
