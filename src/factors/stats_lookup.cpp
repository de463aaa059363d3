/*
 * Finds the first record of a run's key in a statistics file, by an index or by a scan. LookUp
 * drops skip keys, then sends a live file to StatsIndexes::Find when the context has indexes, and
 * otherwise goes to Scan. Find gets its index from Built, which calls Build under the mutex at a
 * file's first look-up and learns the outcome through the atomic state. On a miss both ways leave
 * the file's last record in the caller's buffer.
 */
#include "factors/stats_lookup.h"

#include <algorithm>
#include <tuple>

#include "formats/files.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "records/fields.h"

namespace kvl::factors {

namespace {

namespace files = formats::files;

// LayoutOf indexes this table by the enum's value, so the rows must keep the order of StatsFile. A
// row with a buffer counts as live, which lets LookUp send it to the index.
const std::array<StatsFileLayout, kStatsFileCount> kLayouts = {{
    {.path = files::kJockeyStats,
     .recordLength = person_stats::kLength,
     .keyField = person_stats::kPersonCode,
     .buffer = &FactorContext::JockeyStatsRec},
    {.path = files::kTrainerStats,
     .recordLength = person_stats::kLength,
     .keyField = person_stats::kPersonCode,
     .buffer = &FactorContext::TrainerStatsRec},
    {.path = files::kHorseSummaries,
     .recordLength = horse_summary::kLength,
     .keyField = horse_summary::kHorseId,
     .buffer = &FactorContext::HorseSummaryRec},
    {.path = files::kSireStats,
     .recordLength = offspring_stats::kLength,
     .keyField = offspring_stats::kBreedingNumber,
     .buffer = &FactorContext::SireStatsRec},
    {.path = files::kActiveHorseSummaries, .recordLength = horse_summary::kLength, .keyField = horse_summary::kHorseId},
    {.path = files::kDamDamStats,
     .recordLength = offspring_stats::kLength,
     .keyField = offspring_stats::kBreedingNumber},
    {.path = files::kJockeyCourseDayFile,
     .recordLength = jockey_course_day::kLength,
     .keyField = jockey_course_day::kJockeyCode},
    {.path = files::kBreederStats,
     .recordLength = breeder_owner_stats::kLength,
     .keyField = breeder_owner_stats::kBreederOwnerCode},
    {.path = files::kOwnerStats,
     .recordLength = breeder_owner_stats::kLength,
     .keyField = breeder_owner_stats::kBreederOwnerCode},
}};

// The look-up as the program does it: every record from the first into the
// buffer until one holds the key.
std::optional<StatsMatch> Scan(platform::Drive& drive, const StatsFileLayout& layout, std::string_view key,
                               std::string& record) {
  auto file = platform::RecordFile::OpenToRead(drive, layout.path, layout.recordLength);
  if (!file) return std::nullopt;
  const std::int64_t count = file->Count();
  for (std::int64_t i = 1; i <= count; ++i) {
    // Each read goes into the same `record`, so after a miss it holds the last one, and for a file
    // of no records what it held before.
    if (!file->Read(i, record)) return std::nullopt;
    if (records::FieldText(record, layout.keyField) == key) return StatsMatch::kFound;
  }
  return StatsMatch::kNotFound;
}

}  // namespace

const StatsFileLayout& LayoutOf(StatsFile file) { return kLayouts[static_cast<std::size_t>(file)]; }

// Under the lock, once per file.
void StatsIndexes::Build(StatsFile file, Index& index) {
  const StatsFileLayout& layout = LayoutOf(file);
  // A failed file drops what was read and stays failed: Built calls Build only in state kNotBuilt.
  // The state is stored last, so that the reason and the failure's number are in place before it
  // changes.
  const auto fail = [&](std::string why) {
    index.bytes.clear();
    index.first.clear();
    index.count = 0;
    index.unreadable = Unreadable{platform::DosPath(layout.path).Spelling(), std::move(why)};
    index.failedAt = failures_++;
    index.state.store(State::kFailed, std::memory_order_release);
  };
  auto opened = platform::RecordFile::OpenToRead(drive_, layout.path, layout.recordLength);
  if (!opened) return fail(opened.why());
  const std::int64_t count = opened->Count();
  // The bytes and an index entry of every record.
  if (platform::Status fits = platform::CheckTableSize(count, platform::TableLimit(2 * layout.recordLength + 64),
                                                       platform::DosPath(layout.path).Spelling());
      !fits)
    return fail(fits.why());
  const auto length = static_cast<std::size_t>(layout.recordLength);
  // The whole records in one read; a partial last one as a record read pads it.
  index.bytes.resize(static_cast<std::size_t>(count) * length);
  auto whole = opened->ReadRun(1, count, index.bytes.data());
  if (!whole) return fail(whole.why());
  std::string record;
  // `*whole` is the number of records the run filled. With 5 records of which the last is partial
  // it is 4, and the loop reads record 5 alone and copies it to offset 4 x length.
  for (std::int64_t i = *whole + 1; i <= count; ++i) {
    if (platform::Status read = opened->Read(i, record); !read) return fail(read.why());
    record.copy(index.bytes.data() + static_cast<std::size_t>(i - 1) * length, length);
  }
  // Only read: nothing of the file depends on how it closes.
  (void)opened->Close();
  index.count = count;
  index.first.reserve(static_cast<std::size_t>(count));
  const std::string_view bytes(index.bytes);
  // emplace keeps an entry already there, so of duplicate keys the earliest record wins, as in a
  // scan. The keys are views into index.bytes, which must not be resized or reassigned while they
  // are in use.
  for (std::int64_t i = 1; i <= count; ++i)
    index.first.emplace(records::FieldText(bytes.substr(static_cast<std::size_t>(i - 1) * length, length), layout.keyField), i);
  index.state.store(State::kBuilt, std::memory_order_release);
}

StatsIndexes::Index& StatsIndexes::Built(StatsFile file, const LookUpOrder& order) {
  Index& index = indexes_[static_cast<std::size_t>(file)];
  // Pairs with the release store in Build: a thread that sees kBuilt also sees the finished index
  // and needs no lock. The state is tested again under the lock because another thread may have
  // built the index meanwhile.
  if (index.state.load(std::memory_order_acquire) == State::kBuilt) return index;
  std::lock_guard lock(mutex_);
  if (index.state.load(std::memory_order_relaxed) == State::kNotBuilt) {
    Build(file, index);
    if (index.state.load(std::memory_order_relaxed) == State::kFailed) index.firstOrder = order;
  } else if (index.state.load(std::memory_order_relaxed) == State::kFailed) {
    // Threads may arrive out of order, so a later look-up can still bring a smaller order; the
    // least one decides the file's place in UnreadableFiles.
    index.firstOrder = std::min(index.firstOrder, order);
  }
  return index;
}

std::vector<StatsIndexes::Unreadable> StatsIndexes::UnreadableFiles() const {
  std::vector<const Index*> failed;
  {
    std::lock_guard lock(mutex_);
    for (const Index& index : indexes_)
      if (index.unreadable) failed.push_back(&index);
  }
  std::sort(failed.begin(), failed.end(), [](const Index* a, const Index* b) {
    return std::tie(a->firstOrder, a->failedAt) < std::tie(b->firstOrder, b->failedAt);
  });
  std::vector<Unreadable> files;
  for (const Index* index : failed) files.push_back(*index->unreadable);
  return files;
}

std::optional<StatsMatch> StatsIndexes::Find(StatsFile file, std::string_view key, std::string& record,
                                             const LookUpOrder& order) {
  const Index& index = Built(file, order);
  if (index.state.load(std::memory_order_acquire) != State::kBuilt) return std::nullopt;
  const auto length = static_cast<std::size_t>(LayoutOf(file).recordLength);
  const auto at = [&](std::int64_t n) {
    // Record numbers start at 1, so record n begins at (n - 1) x length.
    return std::string_view(index.bytes).substr(static_cast<std::size_t>(n - 1) * length, length);
  };
  if (auto hit = index.first.find(key); hit != index.first.end()) {
    record = at(hit->second);
    return StatsMatch::kFound;
  }
  if (index.count > 0) record = at(index.count);
  return StatsMatch::kNotFound;
}

std::optional<StatsMatch> LookUp(FactorContext& context, const StatsKey& key, std::string& record) {
  const std::string_view runKey = context.Ex(key.runKey);
  // Tested before a file is touched, so a skip leaves `record` as it was.
  for (std::string_view skip : key.skipKeys)
    if (runKey == skip) return StatsMatch::kSkipped;
  const StatsFileLayout& layout = LayoutOf(key.file);
  if (layout.live()) {
    if (context.stats) return context.stats->Find(key.file, runKey, record, context.order);
  } else if (!context.drive.Exists(layout.path)) {
    // For a file that is not live, being missing is a miss and not a failure. A live file without
    // an index goes on to Scan with no such test.
    return StatsMatch::kNotFound;
  }
  return Scan(context.drive, layout, runKey, record);
}

}  // namespace kvl::factors
