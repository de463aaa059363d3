/*
 * Checks the conversion between UTF-8 and Shift_JIS in both directions, the test for a text cut
 * inside a two-byte character, and use from several threads at once.
 */
#include "platform/sjis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace kvl::platform {
namespace {

TEST(Sjis, LiteralsBecomeTheirCodePageBytes) {
  EXPECT_EQ(Sjis("不明"), "\x95\x73\x96\xBE");
  EXPECT_EQ(Sjis("RA 終わり"), "RA \x8F\x49\x82\xED\x82\xE8");
}

TEST(Sjis, DisplayDecodesLeniently) {
  EXPECT_EQ(ToDisplay("\x95\x73\x96\xBE"), "不明");
  EXPECT_EQ(ToDisplay("\xB1"), "ｱ");
  // A blank cannot follow the lead byte 0x81, so only 0x81 becomes U+FFFD and the blank survives.
  EXPECT_EQ(ToDisplay("A\x81" " B"), "A\xEF\xBF\xBD B");
  EXPECT_EQ(ToDisplay("A\x81"), "A\xEF\xBF\xBD");
}

TEST(Sjis, KnowsWhereCharactersEnd) {
  EXPECT_FALSE(EndsInsideCharacter("abc"));
  EXPECT_TRUE(EndsInsideCharacter("ab\x82"));
  EXPECT_FALSE(EndsInsideCharacter("\x82\xA0"));
  // The first two bytes pair up and the third is left waiting for its second byte, so the bytes
  // must be walked from the start.
  EXPECT_TRUE(EndsInsideCharacter("\x82\x82\x82"));
  EXPECT_FALSE(EndsInsideCharacter("\xB1\xB2"));  // half-width kana are single bytes
}

// The window thread shows texts while a step converts its own.
TEST(Sjis, ConvertsOnSeveralThreadsAtOnce) {
  std::string utf8;
  for (int i = 0; i < 400; ++i) utf8 += "前" + std::to_string(i) + "走 不明 ｱ ";
  const std::string sjis = Sjis(utf8);
  std::atomic<int> wrong = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 300; ++i)
        if (ToDisplay(sjis) != utf8 || Sjis(utf8) != sjis) ++wrong;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace kvl::platform
