// The statistics records of people: PersonStatsRecord for jockeys and
// trainers from their three results blocks, BreederOwnerStatsRecord for
// breeders and owners from their career totals. Every count is computed
// afresh for each block from the record's own texts; a count whose texts do
// not all read as whole numbers is 0, so no person's rates come from
// another's counts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "conversion/dedup.h"
#include "conversion/form_storage.h"
#include "prep/failure_log.h"
#include "prep/step.h"
#include "records/layout.h"

namespace kvl::conversion {

// Top-3, top-2 and start counts over sets of six 6-character placing counts.
struct PlacingSums {
  std::int32_t top3 = 0;
  std::int32_t top2 = 0;
  std::int32_t starts = 0;
};
PlacingSums SumPlacings(std::string_view record, std::span<const records::Field> placingSets);

// The 121-byte record of a jockey or trainer: `code` and the rates, starts
// and career prizes of the results blocks this year, last year, the career.
std::string PersonStats(std::string_view code, std::string_view record,
                        const std::array<records::Field, 3>& resultsBlocks);

// The 35-byte record of a breeder or owner from its career totals block.
std::string BreederOwnerStats(std::string_view code, std::string_view record, records::Field careerTotals);

// One pass of the people steps: the deduplication, then one statistics
// record (and, for jockeys, one list line) per record of the "NEW" file,
// record n for record n.
struct StatsPass {
  DedupRow dedup;
  std::string_view statsFile;
  int statsLength;
  // Opened once for the pass, so that it stands empty without records;
  // otherwise created by its first record and left deleted without any (a
  // file that the delete left is opened at once, and cut).
  bool statsOpenedForPass;
  std::string_view listFile;  // the identifier list, or empty for none
  records::Field code;        // the list's identifier
  std::string (*stats)(std::string_view record);
};

// Runs the pass; returns the record count of the "NEW" file, which it also
// leaves in the form's RecordCount.
//
// Failure points: a "NEW" file that cannot be opened counts as empty; a
// record that cannot be read ends the pass (never the previous record's
// statistics); files that cannot be created or written are noted.
std::int32_t RunStatsPass(prep::StepContext& context, FormStorage& form, const StatsPass& pass,
                          prep::FailureLog& failures);

}  // namespace kvl::conversion
