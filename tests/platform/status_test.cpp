#include "platform/status.h"

#include <gtest/gtest.h>

#include <string>

namespace kvl::platform {
namespace {

TEST(Result, HoldsAValueOrTheReasonThereIsNone) {
  const Result<int> value = 7;
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(*value, 7);
  EXPECT_TRUE(value.status().ok());

  const Result<int> failed = Status::Fail("no such file");
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.why(), "no such file");
  EXPECT_EQ(failed.status().why(), "no such file");
}

// An OK status is no failure: a debug build stops there, a release build
// still gives a failure, so that no caller reads a value that is not there.
TEST(ResultDeathTest, MadeFromAnOkStatusIsAnInternalError) {
  EXPECT_DEBUG_DEATH(
      {
        const Result<std::string> r = Status::Ok();
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.why(), "internal error");
      },
      "OK status");
}

}  // namespace
}  // namespace kvl::platform
