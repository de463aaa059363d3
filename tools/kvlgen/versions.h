// Which versions of each entity the delivery holds: the current one, maybe
// an older one (before or after it in delivery order) and maybe a deletion,
// with their data kinds and creation dates. The deduplication steps choose
// among them; some of the chosen have a data kind they do not keep.
#pragma once

#include "kvlgen/writers.h"

namespace kvlgen {

struct Plan {
  Version current;
  bool older = false;
  bool olderAfter = false;  // the older version is delivered after the current one
  Version old;
  bool deletion = false;  // a later deletion record, data kind "0"
  Version del;
};

enum class Kind : std::uint8_t { kUm, kHn, kSk, kKs, kCh, kBr, kBn };

Plan PlanOf(const World& w, Kind kind, int index);

// Entries of a horse run before `days`.
int EntriesBefore(const World& w, int horse, int days);

}  // namespace kvlgen
