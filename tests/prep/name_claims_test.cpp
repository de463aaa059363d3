/*
 * Feeds lists of identifiers to a NameClaims object and checks, after each call, both the returned
 * answer and the status lines handed to its callback. The object remembers what it was asked
 * before, so the order of identifiers within a table row is part of the case, and each row starts
 * with a fresh object. The parameterised suite passes a closing sentence for the lines, and the
 * last test passes an empty one together with a naming function.
 */
#include "prep/name_claims.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvl::prep {
namespace {

// Each identifier in list order: whether it keeps its files, and the line
// it is reported with (none when it keeps them or was reported before).
struct Asked {
  std::string id;
  bool usable;
  std::string line;
};

struct ClaimsCase {
  const char* name;
  std::vector<Asked> asked;
};

// Literals are split after a hex escape because the escape takes in all hex digits that follow:
// "\x01B0001" would be read as one oversized value, not as a control byte and five characters.
const ClaimsCase kCases[] = {
    {"TheSameSpellingIsTheSameEntity", {{"77AB0001", true, ""}, {"77AB0001", true, ""}}},
    {"ALaterCaseVariantCollides",
     {{"77AB0001", true, ""},
      {"77ab0001", false, "同じファイル名になります: 77ab0001（77AB0001 と同じ）。この馬のファイルは書かれていません"},
      {"77AB0001", true, ""},
      {"77ab0001", false, ""},  // reported once
      {"77aB0001", false, "同じファイル名になります: 77aB0001（77AB0001 と同じ）。この馬のファイルは書かれていません"}}},
    {"TheFirstInListOrderKeepsTheName",
     {{"77ab0001", true, ""},
      {"77AB0001", false, "同じファイル名になります: 77AB0001（77ab0001 と同じ）。この馬のファイルは書かれていません"}}},
    {"UnusableNames",
     {{"77/B0001", false, "ファイル名にできません: 77/B0001。この馬のファイルは書かれていません"},
      {"77\"B0001", false, "ファイル名にできません: 77\"B0001。この馬のファイルは書かれていません"},
      {std::string("77\x01" "B0001"), false, "ファイル名にできません: 77\\x01B0001。この馬のファイルは書かれていません"},
      {"77/B0001", false, ""}}},
    {"AnUnusableNameClaimsNothing", {{"77/B0001", false, "ファイル名にできません: 77/B0001。この馬のファイルは書かれていません"},
                                     {"77/b0001", false, "ファイル名にできません: 77/b0001。この馬のファイルは書かれていません"}}},
    // Only ASCII letters fold, and never the second byte of a double-byte
    // character ("\x83\x41" and "\x83\x61" are two katakana).
    {"OnlyAsciiLettersFold",
     {{"\x83\x41" "0001", true, ""}, {"\x83\x61" "0001", true, ""}, {"7_0001", true, ""}, {"7\x7F" "0001", true, ""}}},
};

// GoogleTest finds this by argument-dependent lookup and shows the case name where it would
// otherwise dump the struct's bytes.
void PrintTo(const ClaimsCase& c, std::ostream* os) { *os << c.name; }

class NameClaimsTest : public ::testing::TestWithParam<ClaimsCase> {};

TEST_P(NameClaimsTest, FirstIdentifierKeepsTheName) {
  std::vector<std::string> lines;
  NameClaims usable([&](const platform::Status& s) { lines.push_back(s.why()); }, "この馬のファイルは書かれていません");
  for (const Asked& a : GetParam().asked) {
    SCOPED_TRACE(a.id);
    // Emptied per identifier, so a line reported for an earlier one cannot satisfy the check
    // below.
    lines.clear();
    EXPECT_EQ(usable(a.id), a.usable);
    // Comparing whole vectors makes a second, unexpected line fail as well as a missing one.
    EXPECT_EQ(lines, a.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{a.line});
  }
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NameClaimsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NameClaims, WithoutUndoneTheLineStandsAlone) {
  std::vector<std::string> lines;
  NameClaims usable([&](const platform::Status& s) { lines.push_back(s.why()); }, "", formats::files::ExFileName);
  EXPECT_TRUE(usable("A0001"));
  EXPECT_FALSE(usable("a0001"));
  EXPECT_EQ(lines, std::vector<std::string>{"同じファイル名になります: a0001（A0001 と同じ）"});
}

}  // namespace
}  // namespace kvl::prep
