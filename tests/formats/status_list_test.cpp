/*
 * Writes two pairs of id and status and compares the file's exact bytes, which pins the quoting,
 * the comma, the CR LF line ends and the trailing blanks.
 */
#include "formats/status_list.h"

#include <gtest/gtest.h>

#include "data_folder.h"
#include "formats/files.h"
#include "platform/text_file.h"

namespace kvl::formats {
namespace {

TEST(HorseStatusList, HoldsTheIdAndTheStatusQuotedOnOneLine) {
  testing::DataFolder data;
  {
    auto out = platform::TextWriter::Create(data.drive, platform::DosPath(files::kHorseStatusList));
    ASSERT_TRUE(out) << out.why();
    ASSERT_TRUE(WriteHorseStatus(*out, "2019100001", "0012"));
    // The quote becomes a blank, so the status stays four characters wide.
    ASSERT_TRUE(WriteHorseStatus(*out, "2019100002", "1\"  "));  // a quote the format cannot hold
    ASSERT_TRUE(out->Close());
  }
  EXPECT_EQ(kvl::testing::ReadBytes(data.Host(files::kHorseStatusList)),
            "\"2019100001\",\"0012\"\r\n\"2019100002\",\"1   \"\r\n");
}

}  // namespace
}  // namespace kvl::formats
