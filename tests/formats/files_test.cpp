/*
 * Pins the fixed paths and file names of the stored data. Raw files are tied to record kinds by
 * slot number, and some folders have a second spelling with one doubled separator.
 */
#include "formats/files.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/drive.h"
#include "records/kinds.h"

namespace kvl::formats::files {
namespace {

TEST(Files, EachStoredKindHasTheRawFileOfItsSlot) {
  // In slot order. Slots count from 1, so slot 1 is element 0 in this table and in kRawFiles.
  const std::string_view expected[] = {
      "C:\\KVLQM7DPROJECT\\RA20200101.dat", "C:\\KVLQM7DPROJECT\\SE20200101.dat", "C:\\KVLQM7DPROJECT\\UM20200101.dat",
      "C:\\KVLQM7DPROJECT\\HN20200101.dat", "C:\\KVLQM7DPROJECT\\KS20200101.dat", "C:\\KVLQM7DPROJECT\\SK20200101.dat",
      "C:\\KVLQM7DPROJECT\\CH20200101.dat", "C:\\KVLQM7DPROJECT\\BR20200101.dat", "C:\\KVLQM7DPROJECT\\BN20200101.dat",
  };
  for (const records::StoredKind& kind : records::kStoredKinds) {
    SCOPED_TRACE(std::string(kind.kind));
    EXPECT_EQ(kRawFiles[static_cast<std::size_t>(kind.slot - 1)], expected[kind.slot - 1]);
  }
}

// The two spellings of a folder name the same folder; messages show the one
// the step uses.
TEST(Files, DoubledSeparatorsNameTheSameFolder) {
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {kHorseEntryFolder, kHorseEntryFolderDoubled},
      {kJockeyRideFolder, kJockeyRideFolderDoubled},
      {kJockeyCountsFolder, kJockeyCountsFolderDoubled},
      {kExFolder, kExFolderDoubled},
  };
  for (const auto& [plain, doubled] : pairs) {
    SCOPED_TRACE(std::string(doubled));
    EXPECT_NE(plain, doubled);
    // The doubled spelling is exactly one character longer, so DosPath must keep the extra
    // separator in its spelling and not collapse it.
    EXPECT_EQ(platform::DosPath(plain, "X.dat").Spelling().size() + 1,
              platform::DosPath(doubled, "X.dat").Spelling().size());
  }
  // Names are the id plus a suffix; the zeros in 00123 must survive.
  EXPECT_EQ(ExFileName("2019100001"), "2019100001EX.dat");
  EXPECT_EQ(IdFileName("00123"), "00123.dat");
}

}  // namespace
}  // namespace kvl::formats::files
