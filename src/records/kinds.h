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
  std::string_view rawPath;  // as the program names it
  int slot;                  // 1 to 9
  int recordLength;          // stored bytes, CR LF included
};

inline constexpr std::array<StoredKind, 9> kStoredKinds = {{
    {"RA", &ra::kLayout, "C:\\KVLQM7DPROJECT\\RA20200101.dat", 1, ra::kLength},
    {"SE", &se::kLayout, "C:\\KVLQM7DPROJECT\\SE20200101.dat", 2, se::kLength},
    {"UM", &um::kLayout, "C:\\KVLQM7DPROJECT\\UM20200101.dat", 3, um::kLength},
    {"HN", &hn::kLayout, "C:\\KVLQM7DPROJECT\\HN20200101.dat", 4, hn::kLength},
    {"KS", &ks::kLayout, "C:\\KVLQM7DPROJECT\\KS20200101.dat", 5, ks::kLength},
    {"SK", &sk::kLayout, "C:\\KVLQM7DPROJECT\\SK20200101.dat", 6, sk::kLength},
    {"CH", &ch::kLayout, "C:\\KVLQM7DPROJECT\\CH20200101.dat", 7, ch::kLength},
    {"BR", &br::kLayout, "C:\\KVLQM7DPROJECT\\BR20200101.dat", 8, br::kLength},
    {"BN", &bn::kLayout, "C:\\KVLQM7DPROJECT\\BN20200101.dat", 9, bn::kLength},
}};

// The stored kind whose two-character kind text is exactly `kind`, or null.
// The download passes the first two characters of the delivered record.
constexpr const StoredKind* FindStoredKind(std::string_view kind) {
  for (const StoredKind& k : kStoredKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

namespace detail {
// Slots count from 1; each raw file is named after its kind.
constexpr bool KindsAgree() {
  constexpr std::string_view folder = "C:\\KVLQM7DPROJECT\\";
  int slot = 0;
  for (const StoredKind& k : kStoredKinds) {
    if (k.slot != ++slot || k.layout->kind != k.kind || k.layout->storedLength != k.recordLength) return false;
    if (!k.rawPath.starts_with(folder) || k.rawPath.substr(folder.size(), 2) != k.kind) return false;
    if (!k.rawPath.ends_with("20200101.dat")) return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::KindsAgree());

}  // namespace kvl::records
