#include "platform/sjis.h"

#include <gtest/gtest.h>

namespace kvl::platform {
namespace {

TEST(Sjis, LiteralsBecomeTheirCodePageBytes) {
  EXPECT_EQ(Sjis("不明"), "\x95\x73\x96\xBE");
  EXPECT_EQ(Sjis("RA 終わり"), "RA \x8F\x49\x82\xED\x82\xE8");
}

TEST(Sjis, DisplayDecodesLeniently) {
  EXPECT_EQ(ToDisplay("\x95\x73\x96\xBE"), "不明");
  EXPECT_EQ(ToDisplay("\xB1"), "ｱ");
  EXPECT_EQ(ToDisplay("A\x81" " B"), "A\xEF\xBF\xBD B");
  EXPECT_EQ(ToDisplay("A\x81"), "A\xEF\xBF\xBD");
}

TEST(Sjis, KnowsWhereCharactersEnd) {
  EXPECT_FALSE(EndsInsideCharacter("abc"));
  EXPECT_TRUE(EndsInsideCharacter("ab\x82"));
  EXPECT_FALSE(EndsInsideCharacter("\x82\xA0"));
  EXPECT_TRUE(EndsInsideCharacter("\x82\x82\x82"));
  EXPECT_FALSE(EndsInsideCharacter("\xB1\xB2"));  // half-width kana are single bytes
}

}  // namespace
}  // namespace kvl::platform
