#include "prep/failure_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/messages.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace kvl::prep {
namespace {

// Every failure reaches the message, one line each, none left out.
TEST(FailureLog, ReportsEveryLineAndWhatWasLeftUndone) {
  kvl::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT");
  platform::Drive drive(dir.path());
  FailureLog failures(drive);
  std::string want;
  for (int i = 1; i <= 25; ++i) {
    const std::string line = platform::WriteFailed("C:\\F" + std::to_string(i) + ".dat", "入出力エラー");
    failures.Note(platform::Status::Fail(line));
    want += line + "\n";
  }
  kvl::testing::FakeHost host;
  failures.Report(host, "この馬のファイルは書かれていません");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], want + "この馬のファイルは書かれていません");
}

TEST(FailureLog, SaysNothingWithoutFailures) {
  kvl::testing::TempDir dir;
  platform::Drive drive(dir.path());
  FailureLog failures(drive);
  kvl::testing::FakeHost host;
  failures.Report(host);
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace kvl::prep
