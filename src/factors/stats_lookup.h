// The factors' look-up of a statistics file by a key of the current run: the
// first record of the key in file order. Within a press each file is read and
// indexed once, at its first look-up; without an index a look-up scans the
// file from its first record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "factors/factor_context.h"
#include "formats/horse_summary.h"
#include "formats/offspring_stats.h"
#include "formats/person_stats.h"
#include "platform/drive.h"
#include "records/layout.h"

namespace kvl::factors {

// The statistics record layouts the factors read.
namespace person_stats = formats::person_stats;
namespace horse_summary = formats::horse_summary;
namespace offspring_stats = formats::offspring_stats;

// The statistics files the factors look up.
enum class StatsFile { kJockey, kTrainer, kHorse, kSire };
inline constexpr int kStatsFileCount = 4;

struct StatsFileSpec {
  std::string_view path;
  int recordLength;
  records::Field keyField;  // in the statistics record
  records::Field runKey;    // in the current run's ExRecord
  std::array<std::string_view, 2> skipKeys;
  std::string FactorContext::*buffer;  // the context's buffer of this look-up
};

const StatsFileSpec& SpecOf(StatsFile file);

enum class StatsMatch {
  kSkipped,   // a skip key: no file was opened
  kNotFound,  // the file holds no record of the key
  kFound,     // the buffer holds the first record of the key
};

// Per press: each file read whole and indexed at its first look-up (a missing
// file is created empty then), kept unchanged for the rest of the press. A
// file that cannot be opened or read fails every look-up of the press and is
// listed once.
class StatsIndexes {
 public:
  explicit StatsIndexes(platform::Drive& drive) : drive_(drive) {}
  StatsIndexes(const StatsIndexes&) = delete;
  StatsIndexes& operator=(const StatsIndexes&) = delete;

  // Looks `key` up in `file`. Found: the first record of the key into
  // `record`. Not found: `record` holds the file's last record, as after a
  // scan to the end (unchanged for an empty file). No value when the file
  // cannot be read.
  std::optional<StatsMatch> Find(StatsFile file, std::string_view key, std::string& record);

  struct Unreadable {
    std::string file;  // as the program spells it
    std::string why;
  };
  // The files that could not be opened or read during this press, in the
  // order their first look-ups failed.
  const std::vector<Unreadable>& UnreadableFiles() const { return unreadable_; }

 private:
  struct Index {
    enum class State { kNotBuilt, kBuilt, kFailed } state = State::kNotBuilt;
    // The records, a partial last one padded with blanks: count x length bytes.
    std::string bytes;
    std::int64_t count = 0;
    // Key -> record number of its first record; the keys view `bytes`.
    std::unordered_map<std::string_view, std::int64_t> first;
  };
  Index& Built(StatsFile file);

  platform::Drive& drive_;
  std::array<Index, kStatsFileCount> indexes_;
  std::vector<Unreadable> unreadable_;
};

// Takes the key of `file` from the current run in ExRec and looks it up, the
// record going into the file's buffer of the context: through context.stats
// when set, else by a scan of the file. No value when the file cannot be read.
std::optional<StatsMatch> FindStatsRecord(FactorContext& context, StatsFile file);

}  // namespace kvl::factors
