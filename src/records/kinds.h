// The nine kinds the download keeps as fixed-length records, in the order of
// their raw files' slots; the download examines a delivered record's kind in
// this order too. "HS" is not one of them: its records become text lines.
#pragma once

#include <array>
#include <string_view>

#include "records/bn.h"
#include "records/br.h"
#include "records/ch.h"
#include "records/hn.h"
#include "records/ks.h"
#include "records/layout.h"
#include "records/ra.h"
#include "records/se.h"
#include "records/sk.h"
#include "records/um.h"

namespace kvl::records {

struct StoredKind {
  std::string_view kind;  // "RA", "SE", ...
  const Layout* layout;
  int slot;          // 1 to 9; formats/files.h names the raw file of each slot
  int recordLength;  // stored bytes, CR LF included
};

inline constexpr std::array<StoredKind, 9> kStoredKinds = {{
    {"RA", &ra::kLayout, 1, ra::kLength},
    {"SE", &se::kLayout, 2, se::kLength},
    {"UM", &um::kLayout, 3, um::kLength},
    {"HN", &hn::kLayout, 4, hn::kLength},
    {"KS", &ks::kLayout, 5, ks::kLength},
    {"SK", &sk::kLayout, 6, sk::kLength},
    {"CH", &ch::kLayout, 7, ch::kLength},
    {"BR", &br::kLayout, 8, br::kLength},
    {"BN", &bn::kLayout, 9, bn::kLength},
}};

// The stored kind whose two-character kind text is exactly `kind`, or null.
// The download passes the first two characters of the delivered record.
constexpr const StoredKind* FindStoredKind(std::string_view kind) {
  for (const StoredKind& k : kStoredKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

namespace detail {
// Slots count from 1.
constexpr bool KindsAgree() {
  int slot = 0;
  for (const StoredKind& k : kStoredKinds)
    if (k.slot != ++slot || k.layout->kind != k.kind || k.layout->storedLength != k.recordLength) return false;
  return true;
}
}  // namespace detail
static_assert(detail::KindsAgree());

}  // namespace kvl::records
