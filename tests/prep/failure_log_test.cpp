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

// An entity's failures, kept on a pool thread, reach the step's log in
// their order at the entity's turn; those of a missing folder are left to
// the form, as when noted there.
TEST(FailureLog, TakesAnEntitysFailuresInTheirOrder) {
  kvl::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT" / "KYOSOBA");
  platform::Drive drive(dir.path());
  FailureLog step(drive);
  FailureLog entity;
  auto fail = [](const char* what) { return platform::Status::Fail(what); };
  entity.Note(fail("a"));
  entity.Note(fail("in a missing folder"), "C:\\KVLQM7DPROJECT\\KYOSOBAN\\");
  entity.Note(platform::Status::Ok());
  entity.Note(fail("b"), "C:\\KVLQM7DPROJECT\\KYOSOBA\\");
  EXPECT_FALSE(entity.empty());
  step.Note(fail("before"));
  step.Take(entity);
  EXPECT_TRUE(entity.empty());
  step.Take(entity);  // taken once
  step.Note(fail("after"));
  kvl::testing::FakeHost host;
  step.Report(host);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "before\na\nb\nafter");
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
