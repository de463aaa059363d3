/*
 * Computes statistics records from the placing counts of person records and runs the pass that
 * writes them to file. RunStatsPass deduplicates first, then reads the resulting file in order and
 * passes the records to the stats function of the pass. PersonStats and BreederOwnerStats build
 * the record texts, both reducing placing sets to three counts through SumPlacings. Offsets nest:
 * a block lies in the record, a set in the block, a member in the set, and Within adds them up.
 */
#include "conversion/people_stats.h"

#include <limits>
#include <optional>

#include "formats/breeder_owner_stats.h"
#include "formats/id_list.h"
#include "formats/person_stats.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "platform/text_file.h"
#include "prep/encodings.h"
#include "records/common.h"
#include "records/fields.h"
#include "records/person_groups.h"

namespace kvl::conversion {

using prep::Count6;
using prep::Rate6;
using records::FieldText;
using records::PutField;

namespace {

using records::Field;
namespace ps = formats::person_stats;
namespace bos = formats::breeder_owner_stats;

// The order matters, because SumMembers takes the first upTo entries: 2 gives firsts and seconds,
// 3 adds the thirds, and 6 takes in the unplaced, which makes the starts.
constexpr Field kMembers[6] = {
    records::Find(records::kPlacingCounts6, "Firsts"), records::Find(records::kPlacingCounts6, "Seconds"),
    records::Find(records::kPlacingCounts6, "Thirds"), records::Find(records::kPlacingCounts6, "Fourths"),
    records::Find(records::kPlacingCounts6, "Fifths"), records::Find(records::kPlacingCounts6, "Unplaced"),
};

// Turns an offset counted from the start of `base` into one counted from where base's own offset
// counts. Base offset 100 with inner offset 12 and width 6 gives offset 112, width 6; whether
// inner fits inside base is not checked.
constexpr Field Within(Field base, Field inner) { return Field{base.offset + inner.offset, inner.width}; }

// Within a results block: the turf and the dirt distance sets.
constexpr Field kTurfSets[] = {records::results::PlacingsByDistance(0), records::results::PlacingsByDistance(1),
                               records::results::PlacingsByDistance(2)};
constexpr Field kDirtSets[] = {records::results::PlacingsByDistance(3), records::results::PlacingsByDistance(4),
                               records::results::PlacingsByDistance(5)};

// The sum of members [0, upTo) of every set; nullopt when a text is not a
// whole number or the sum leaves 32 bits.
std::optional<std::int32_t> SumMembers(std::string_view record, std::span<const Field> sets, int upTo) {
  // Added up in 64 bits, so that a total beyond 32 bits is caught by the range check after the
  // loops instead of overflowing.
  std::int64_t sum = 0;
  for (const Field& set : sets) {
    for (int i = 0; i < upTo; ++i) {
      const auto count = platform::ToInt32(FieldText(record, Within(set, kMembers[i])));
      if (!count) return std::nullopt;
      sum += *count;
    }
  }
  if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(sum);
}

}  // namespace

// Counts of 3, 2, 1, 0, 4 and 10 in one set give top3 6, top2 5 and starts 20. The three sums are
// made separately, so an unreadable text zeroes just those that include it: a bad fourths text
// leaves top3 at 6 but makes starts 0, and Rate6 is then handed 6 of 0.
PlacingSums SumPlacings(std::string_view record, std::span<const Field> placingSets) {
  return PlacingSums{
      SumMembers(record, placingSets, 3).value_or(0),
      SumMembers(record, placingSets, 2).value_or(0),
      SumMembers(record, placingSets, 6).value_or(0),
  };
}

// The order of `blocks` is fixed: k also indexes the rate fields, and blocks[2] must be the
// career, since flat starts, jump figures and prizes come from it alone.
std::string PersonStats(std::string_view code, std::string_view record, const std::array<Field, 3>& blocks) {
  std::string r(static_cast<std::size_t>(ps::kLength), ' ');
  PutField(r, ps::kPersonCode, code);
  for (std::size_t k = 0; k < 3; ++k) {
    const Field turfSets[] = {Within(blocks[k], kTurfSets[0]), Within(blocks[k], kTurfSets[1]),
                              Within(blocks[k], kTurfSets[2])};
    const Field dirtSets[] = {Within(blocks[k], kDirtSets[0]), Within(blocks[k], kDirtSets[1]),
                              Within(blocks[k], kDirtSets[2])};
    const PlacingSums turf = SumPlacings(record, turfSets);
    const PlacingSums dirt = SumPlacings(record, dirtSets);
    PutField(r, ps::kTurfTop3Rate[k], Rate6(turf.top3, turf.starts));
    PutField(r, ps::kDirtTop3Rate[k], Rate6(dirt.top3, dirt.starts));
    PutField(r, ps::kTurfTop2Rate[k], Rate6(turf.top2, turf.starts));
    PutField(r, ps::kDirtTop2Rate[k], Rate6(dirt.top2, dirt.starts));
    // Widened before the addition, because turf and dirt starts each fit 32 bits but their sum may
    // not.
    if (k == 2) PutField(r, ps::kFlatStarts, Count6(std::int64_t{turf.starts} + dirt.starts));
  }
  const Field career = blocks[2];
  const Field jumpSets[] = {Within(career, records::results::kPlacingsJump)};
  const PlacingSums jump = SumPlacings(record, jumpSets);
  PutField(r, ps::kJumpStarts, Count6(jump.starts));
  PutField(r, ps::kJumpTop3RateCareer, Rate6(jump.top3, jump.starts));
  PutField(r, ps::kJumpTop2RateCareer, Rate6(jump.top2, jump.starts));
  // Prizes are carried over as text without being read as numbers, so the rule that unreadable
  // counts become 0 does not apply to them.
  PutField(r, ps::kFlatMainPrizeTotal, FieldText(record, Within(career, records::results::kFlatMainPrizeTotal)));
  PutField(r, ps::kJumpMainPrizeTotal, FieldText(record, Within(career, records::results::kJumpMainPrizeTotal)));
  PutField(r, ps::kRecordEnd, "\r\n");
  return r;
}

std::string BreederOwnerStats(std::string_view code, std::string_view record, Field careerTotals) {
  const Field sets[] = {Within(careerTotals, records::totals::kPlacingsAll)};
  const PlacingSums sums = SumPlacings(record, sets);
  std::string r(static_cast<std::size_t>(bos::kLength), ' ');
  PutField(r, bos::kBreederOwnerCode, code);
  PutField(r, bos::kTop3RateAll, Rate6(sums.top3, sums.starts));
  PutField(r, bos::kTop2RateAll, Rate6(sums.top2, sums.starts));
  PutField(r, bos::kTotalStarts, Count6(sums.starts));
  // The ten-character total loses its last character.
  PutField(r, bos::kMainPrizeTotal, FieldText(record, Within(careerTotals, records::totals::kMainPrizeTotal)));
  PutField(r, bos::kRecordEnd, "\r\n");
  return r;
}

std::int32_t RunStatsPass(prep::StepContext& context, FormStorage& form, const StatsPass& pass,
                          prep::FailureLog& failures) {
  using platform::DosPath;
  platform::Drive& drive = context.drive;
  (void)Deduplicate(context, form, pass.dedup, failures);

  // The list and the statistics in one pass over the file: the same files.
  std::optional<platform::Result<platform::TextWriter>> list;
  if (!pass.listFile.empty()) {
    list.emplace(platform::TextWriter::Create(drive, DosPath(pass.listFile)));
    failures.Note(list->status());
  }
  // A missing file is fine; one the delete left is cut below.
  const bool leftOver = !drive.Delete(DosPath(pass.statsFile)) && drive.Exists(DosPath(pass.statsFile));

  std::int32_t count = 0;
  auto records = platform::RecordFile::OpenToRead(drive, DosPath(pass.dedup.outputFile), pass.dedup.recordLength);
  failures.Note(records.status());
  if (records) {
    // If the count does not fit, `count` stays 0 and the pass goes on as if the file had no
    // records.
    auto fits = platform::Count32(records->Count(), DosPath(pass.dedup.outputFile).Spelling());
    failures.Note(fits.status());
    if (fits) count = *fits;
  }
  form.RecordCount = count;

  // Empty means not tried yet, while a failed Result inside means tried and refused. The loop
  // opens the file only when this is empty, so a failure is noted once and the list is still
  // written.
  std::optional<platform::Result<platform::RecordFile>> stats;
  auto openStats = [&] {
    stats.emplace(platform::RecordFile::Open(drive, DosPath(pass.statsFile), pass.statsLength));
    failures.Note(stats->status());
  };
  if (pass.statsOpenedForPass || leftOver) openStats();

  std::string record;
  std::int32_t written = 0;
  for (std::int32_t n = 1; n <= count; ++n) {
    if (platform::Status read = records->Read(n, record); !read) {
      failures.Note(read);
      break;
    }
    if (list && *list) failures.Note(formats::WriteId(**list, FieldText(record, pass.code)));
    if (!stats) openStats();
    if (*stats) failures.Note((*stats)->Write(n, pass.stats(record)));
    // Counts records reached, not writes that succeeded. If record 5 of 8 cannot be read, this
    // stays 4 and the statistics are cut to four records, while the function still returns 8.
    written = n;
  }
  if (stats && *stats) {
    failures.Note((*stats)->Truncate(written));
    failures.Note((*stats)->Close());
  }
  if (list && *list) failures.Note((*list)->Close());
  return count;
}

}  // namespace kvl::conversion
