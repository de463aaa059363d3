/*
 * Checks Command3 of the start form, which reads the HS file, counts its lines in HsLineCount and
 * leaves the last line's fields in HsFields. The tests put the file into some state, click, and
 * look at the count and the messages.
 */
#include "download/hs_check.h"

#include <gtest/gtest.h>

#include "download_fixture.h"
#include "platform/sjis.h"
#include "records/hs.h"

namespace kvl::download {
namespace {

class HsCheckTest : public testing::DownloadTest {};

TEST_F(HsCheckTest, AMissingFileReadsNoLinesAndCreatesNone) {
  // A count left from before shows that the click resets it even when there is no file.
  form.HsLineCount = 5;
  form.Command3.Click();
  EXPECT_EQ(form.HsLineCount, 0);
  EXPECT_FALSE(std::filesystem::exists(Hs()));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(form.Text1.text(), "");
}

TEST_F(HsCheckTest, ReadsEveryLineAndKeepsTheLastOnesFields) {
  std::string last = testing::Delivered("HS", 200, 'z');
  // The two characters take four bytes in Shift-JIS, so 76 blanks complete the 80 and the record
  // keeps its length.
  last.replace(91, 80, platform::Sjis("市場") + std::string(76, ' '));
  last.resize(198);  // no line end after the last line
  const std::string bytes = testing::Delivered("HS", 200, 'a') + testing::Delivered("HS", 200, 'b') + last;
  kvl::testing::WriteBytes(Hs(), bytes);
  form.Command3.Click();
  EXPECT_EQ(form.HsLineCount, 3);
  ASSERT_EQ(form.HsFields.size(), 21u);
  EXPECT_EQ(form.HsFields[records::hs::kSaleNameField].substr(0, 4), platform::Sjis("市場"));
  EXPECT_EQ(form.HsFields[records::hs::kRecordEndField], "");
  EXPECT_EQ(kvl::testing::ReadBytes(Hs()), bytes);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(HsCheckTest, AnEmptyFileReadsNothing) {
  kvl::testing::WriteBytes(Hs(), "");
  form.Command3.Click();
  EXPECT_EQ(form.HsLineCount, 0);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(HsCheckTest, AFileThatCannotBeReadIsNamed) {
  std::filesystem::create_directory(Hs());
  form.Command3.Click();
  EXPECT_EQ(form.HsLineCount, 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("HS20200101.dat"), std::string::npos) << host.messages[0];
}

}  // namespace
}  // namespace kvl::download
