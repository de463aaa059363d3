// "SE/UM", "SE/KS" and "SK/HN": a deduplicated record file split into one
// record file per listed horse, jockey or dam. One engine; each button gives
// a row.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "conversion/form_storage.h"
#include "prep/step.h"
#include "records/layout.h"

namespace kvl::conversion {

struct SplitRow {
  std::string_view idList;  // the identifiers whose files are rebuilt
  std::string_view source;  // the deduplicated record file
  int recordLength;
  records::Field entity;    // the field that names a record's file
  records::Field madeDate;  // decides between two versions of one entry
  // The fields that tell entries apart within one file.
  std::span<const records::Field> entry;
  std::string_view folder;  // the entity files: folder, identifier, ".dat"
  // "SE/UM" and "SE/KS" also let the window system work per identifier.
  bool eventsPerIdentifier;
  std::string_view caption;
  // Said of an identifier that cannot name its own file.
  std::string_view undone;
};

extern const SplitRow kHorseSplit;   // "SE/UM"
extern const SplitRow kJockeySplit;  // "SE/KS"
extern const SplitRow kDamSplit;     // "SK/HN"

// Empties the file of every listed identifier and copies each source record
// whose entity is listed into that entity's file, in source order. A record
// replaces the first stored record of the same entry that is not newer than
// it (a creation date that is not a number counts as not newer); otherwise
// it is added at the end, so an older version arriving late is kept too.
// An identifier that cannot be a file name, or whose name differs only in
// letter case from one listed before it, gets no file and is reported.
// The status shows the caption and the source's record count.
// The entity files' records are gathered from the source in batches of
// about `batchBytes`.
inline constexpr std::size_t kSplitBatchBytes = std::size_t{64} << 20;
void RunSplit(prep::StepContext& context, const SplitRow& row, std::size_t batchBytes = kSplitBatchBytes);

void HorseSplitStep(prep::StepContext& context, FormStorage& form);
void JockeySplitStep(prep::StepContext& context, FormStorage& form);
void DamSplitStep(prep::StepContext& context, FormStorage& form);

}  // namespace kvl::conversion
