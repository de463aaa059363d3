// The statistics files the factors look up, and the look-up of one by a key
// of the current run: the first record of the key in file order. The four
// files of the live factors are read and indexed once within a press, at
// their first look-up (a missing one created empty then); without an index,
// and for the other files, a look-up scans the file from its first record.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "factors/factor_context.h"
#include "formats/breeder_owner_stats.h"
#include "formats/horse_summary.h"
#include "formats/jockey_course_day.h"
#include "formats/offspring_stats.h"
#include "formats/person_stats.h"
#include "platform/drive.h"
#include "records/layout.h"

namespace kvl::factors {

// The statistics record layouts the factors read.
namespace person_stats = formats::person_stats;
namespace horse_summary = formats::horse_summary;
namespace offspring_stats = formats::offspring_stats;
namespace breeder_owner_stats = formats::breeder_owner_stats;
namespace jockey_course_day = formats::jockey_course_day;

enum class StatsFile {
  kJockey,           // KISHUSEISEI.dat
  kTrainer,          // CHOKYOSEISEI.dat
  kHorse,            // OPTION1N\KYOSOBA.dat
  kSire,             // OPTION1N\STALLION.dat
  kActiveHorse,      // OPTION1N\KYOSOBAA.dat
  kDamDam,           // OPTION1N\HAHAUMA.dat
  kJockeyCourseDay,  // OPTION1N\DONICHI.dat
  kBreeder,          // BREEDERSEISEI.dat
  kOwner,            // BANUSISEISEI.dat
};
inline constexpr int kStatsFileCount = 9;

struct StatsFileLayout {
  std::string_view path;
  int recordLength;
  records::Field keyField;  // in the statistics record
  // The context's buffer of the file's records, for the four files the live
  // factors read: those are indexed per press and created empty when
  // missing. The others are read only when present, into the caller's
  // buffer, and never created.
  std::string FactorContext::*buffer = nullptr;
  bool live() const { return buffer != nullptr; }
};

const StatsFileLayout& LayoutOf(StatsFile file);

// Which file, by which field of the current run, and which keys open nothing.
struct StatsKey {
  StatsFile file;
  records::Field runKey;
  std::span<const std::string_view> skipKeys;
};

enum class StatsMatch {
  kSkipped,   // a skip key: no file was opened
  kNotFound,  // the file holds no record of the key
  kFound,     // the buffer holds the first record of the key
};

// Per press: each of the live factors' files read whole and indexed at its
// first look-up (a missing file is created empty then), kept unchanged for
// the rest of the press. A file that cannot be opened or read fails every
// look-up of the press and is listed once. Look-ups may come from several
// threads: a file is indexed once, by whichever comes first.
class StatsIndexes {
 public:
  explicit StatsIndexes(platform::Drive& drive) : drive_(drive) {}
  StatsIndexes(const StatsIndexes&) = delete;
  StatsIndexes& operator=(const StatsIndexes&) = delete;

  // Looks `key` up in `file`. Found: the first record of the key into
  // `record`. Not found: `record` holds the file's last record, as after a
  // scan to the end (unchanged for an empty file). No value when the file
  // cannot be read. `order`: where the look-up stands in the press's
  // one-thread order (see UnreadableFiles).
  std::optional<StatsMatch> Find(StatsFile file, std::string_view key, std::string& record,
                                 const LookUpOrder& order = {});

  struct Unreadable {
    std::string file;  // as the program spells it
    std::string why;
  };
  // The files that could not be opened or read during this press, in the
  // order of their first look-ups on one thread: by the least `order` that
  // looked each up, ties in the order the failures were met.
  std::vector<Unreadable> UnreadableFiles() const;

 private:
  enum class State { kNotBuilt, kBuilt, kFailed };
  struct Index {
    std::atomic<State> state = State::kNotBuilt;
    // The records, a partial last one padded with blanks: count x length bytes.
    std::string bytes;
    std::int64_t count = 0;
    // Key -> record number of its first record; the keys view `bytes`.
    std::unordered_map<std::string_view, std::int64_t> first;
    // Failed: why, and the least order of a look-up of it.
    std::optional<Unreadable> unreadable;
    std::size_t failedAt = 0;
    LookUpOrder firstOrder{};
  };
  Index& Built(StatsFile file, const LookUpOrder& order);
  void Build(StatsFile file, Index& index);

  platform::Drive& drive_;
  std::array<Index, kStatsFileCount> indexes_;
  mutable std::mutex mutex_;  // guards building and the failures' orders
  std::size_t failures_ = 0;
};

// Takes `key` from the current run in ExRec and looks it up in its file, the
// record going into `record`: a live factors' file through context.stats
// when set, else by a scan of the file; another file by a scan where it is
// there (a missing one holds no key). No value when the file cannot be read.
std::optional<StatsMatch> LookUp(FactorContext& context, const StatsKey& key, std::string& record);

}  // namespace kvl::factors
