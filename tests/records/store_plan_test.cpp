/*
 * Runs each layout's StorePlan against the slower pair Cut and Build, which serve as the
 * reference, on records of several lengths and contents.
 */
#include <gtest/gtest.h>

#include "records/cut.h"
#include "records/hs.h"
#include "records/kinds.h"
#include "records/record_maker.h"

namespace kvl::records {
namespace {

using testing::PatternRecord;
using testing::SplitLongName;

// The plan stores every kind as Cut and Build do, whatever the record's
// length, double-byte names cut through a character included.
TEST(StorePlan, StoresWhatCutAndBuildStore) {
  std::vector<const Layout*> layouts{&hs::kLayout};
  for (const StoredKind& k : kStoredKinds) layouts.push_back(k.layout);
  for (const Layout* layout : layouts) {
    // One plan serves all twelve records of its layout, so anything it carried over from one Store
    // to the next would show.
    const StorePlan plan(*layout);
    const int full = layout->deliveredLength;
    std::string named = PatternRecord(full);
    // The bound keeps each replacement inside the record; the step of 97 leaves pattern bytes
    // between the names.
    for (std::size_t at = 0; at + 72 <= named.size(); at += 97) named.replace(at, 72, SplitLongName());
    for (const std::string& base : {PatternRecord(full), named}) {
      for (int length : {full, full + 9, full - 1, full / 2, 13, 0}) {
        SCOPED_TRACE(::testing::Message() << layout->kind << " length " << length);
        std::string delivered = base;
        delivered.resize(static_cast<std::size_t>(length), 'x');
        FieldList fields, planFields;
        // The old text must be replaced: a Store that appended to it would fail the comparison.
        std::string want, got = "old bytes";
        Cut(*layout, delivered, fields);
        Build(*layout, fields, want);
        plan.Store(delivered, planFields, got);
        EXPECT_EQ(got, want);
      }
    }
  }
}

}  // namespace
}  // namespace kvl::records
