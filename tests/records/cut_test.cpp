/*
 * Tests the two text operations beneath the record kinds: taking a field's bytes at a running
 * position, and shortening a field by its narrowing rule. Both run through tables of cases, most
 * of them at the edges, such as empty or short input.
 */
#include "records/cut.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/sjis.h"

namespace kvl::records {
namespace {

using platform::Sjis;
using namespace std::string_literals;

TEST(CutBytes, TakesWhatRemainsAndAlwaysAdvances) {
  struct Case {
    int position;
    int width;
    std::string_view want;
    // Positions count from 1, and the next one is always position + width, even when fewer bytes
    // were there. A short record therefore yields short or empty later fields instead of shifting
    // them.
    int next;
  };
  const Case cases[] = {
      {1, 3, "ABC", 4},  // from the first byte
      {4, 5, "DEFGH", 9},  // exactly to the end
      {7, 4, "GH", 11},  // fewer than width remain
      {9, 2, "", 11},  // just past the end
      {30, 5, "", 35},  // far past the end
      {2, 0, "", 2},
  };
  for (const Case& c : cases) {
    // CutBytes moves the position it is given, so it gets a copy and the case keeps its start for
    // the messages.
    int position = c.position;
    EXPECT_EQ(CutBytes("ABCDEFGH", position, c.width), c.want) << c.position << "/" << c.width;
    EXPECT_EQ(position, c.next) << c.position << "/" << c.width;
  }
}

TEST(Narrow, AppliesEachRule) {
  const std::string ma = Sjis("馬");  // one double-byte character
  std::string ma36;
  for (int i = 0; i < 36; ++i) ma36 += ma;
  const std::string ma35 = ma36.substr(0, 70);
  std::string split = "A";  // 1 + 35 x 2 + 1 bytes: byte 70 is a lead byte
  for (int i = 0; i < 35; ++i) split += ma;
  split += "B";
  const std::string latin72(72, 'n');

  struct Case {
    const char* what;
    Narrowing rule;
    std::string text;
    std::string want;
  };
  // A breeding number loses its fourth and fifth characters, so ABCDEFGHIJ becomes ABC + FGHIJ,
  // and one of four keeps three. The last case needs the s suffix: a plain literal would end at
  // the NUL and not show that it is kept.
  const Case cases[] = {
      {"breeding number", Narrowing::kBreedingNumber, "ABCDEFGHIJ", "ABCFGHIJ"},
      {"breeding number of 7", Narrowing::kBreedingNumber, "ABCDEFG", "ABCFG"},
      {"breeding number of 4", Narrowing::kBreedingNumber, "ABCD", "ABC"},
      {"breeding number empty", Narrowing::kBreedingNumber, "", ""},
      {"breeder code", Narrowing::kBreederCode, "ABCDEFGH", "ABCDEF"},
      {"breeder code short", Narrowing::kBreederCode, "ABC", "ABC"},
      {"yearly money", Narrowing::kYearlyMoney, "1234567890", "123456789"},
      {"yearly money short", Narrowing::kYearlyMoney, "12345", "12345"},
      {"long name single-byte", Narrowing::kLongName, latin72, latin72.substr(0, 70)},
      {"long name 36 double-byte", Narrowing::kLongName, ma36, ma35},
      {"long name split", Narrowing::kLongName, split, split.substr(0, 69) + " "},
      {"long name of 70", Narrowing::kLongName, latin72.substr(0, 70), latin72.substr(0, 70)},
      {"none", Narrowing::kNone, "AB CD\0"s, "AB CD\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(Narrow(c.rule, c.text), c.want) << c.what;
}

}  // namespace
}  // namespace kvl::records
