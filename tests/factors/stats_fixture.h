// A horse's current run and the four statistics files, for the look-up and
// the statistics factors: the run's keys find records built with those keys,
// and every look-up can go through a press's indexes or scan the file.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "factors/factor_context.h"
#include "factors/stats_factors.h"
#include "factors/stats_lookup.h"
#include "formats/ex_record.h"
#include "support/field_text.h"
#include "support/temp_dir.h"

namespace kvl::factors {

namespace ex = formats::ex;

using kvl::testing::FieldText;
using kvl::testing::Put;

class StatsFixture {
 public:
  StatsFixture() {
    std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT" / "OPTION1N");
    Put(run, ex::kJockeyCode, "01234");
    Put(run, ex::kTrainerCode, "05678");
    Put(run, ex::kHorseId, "2010100001");
    Put(run, ex::BlockBreedingNumber(0), "11112222");
    Put(run, ex::kTrackCode, "10");
    Put(run, ex::kDistance, "1600");
  }

  // Look-ups through a press's indexes, or scans of the files.
  void Indexed(bool on) { context.stats = on ? &indexes : nullptr; }

  void SetRun(records::Field field, std::string_view text) { Put(run, field, text); }

  // The run as record `runNumber` of a horse file of that many runs.
  void AtRun(std::int32_t runNumber) { runNumber_ = runNumber; }

  // Evaluates `factor` on the run.
  Code Evaluate(FactorFunction factor) {
    Sync();
    return factor(context);
  }
  // Looks the run up in `file` as the live factors do, into the file's buffer.
  std::optional<StatsMatch> Find(StatsFile file) {
    Sync();
    context.ReadExRec(context.ExRecNo);
    return LookUp(context, LiveKey(file), context.*LayoutOf(file).buffer);
  }

  // Looks the run up by `key` into `record`.
  std::optional<StatsMatch> Find(const StatsKey& key, std::string& record) {
    Sync();
    context.ReadExRec(context.ExRecNo);
    return LookUp(context, key, record);
  }

  // A record of `file` with the run's key, the given fields set and the rest blank.
  std::string Record(StatsFile file, std::initializer_list<FieldText> fields = {}) const {
    const StatsFileLayout& layout = LayoutOf(file);
    std::string record(static_cast<std::size_t>(layout.recordLength), ' ');
    const records::Field runKey = LiveKey(file).runKey;
    Put(record, layout.keyField, std::string_view(run).substr(runKey.offset, runKey.width));
    for (const FieldText& f : fields) Put(record, f.field, f.text);
    return record;
  }

  std::filesystem::path HostPath(StatsFile file) const {
    std::string_view path = LayoutOf(file).path;
    path.remove_prefix(std::string_view("C:\\KVLQM7DPROJECT\\").size());
    std::filesystem::path host = dir.path() / "KVLQM7DPROJECT";
    if (path.starts_with("OPTION1N\\")) {
      host /= "OPTION1N";
      path.remove_prefix(std::string_view("OPTION1N\\").size());
    }
    return host / std::string(path);
  }
  void WriteStats(StatsFile file, std::string_view bytes) {
    testing::WriteBytes(HostPath(file), bytes);
    drive.NoteCreated(HostPath(file));
  }

  static const StatsKey& LiveKey(StatsFile file) {
    switch (file) {
      case StatsFile::kJockey: return kJockeyStatsKey;
      case StatsFile::kTrainer: return kTrainerStatsKey;
      case StatsFile::kHorse: return kHorseStatsKey;
      default: return kSireStatsKey;
    }
  }

  testing::TempDir dir;
  platform::Drive drive{dir.path()};
  FactorContext context{drive};
  StatsIndexes indexes{drive};
  std::string run = std::string(ex::kLength, ' ');

 private:
  void Sync() {
    context.horseFile.clear();
    for (std::int32_t i = 0; i < runNumber_; ++i) context.horseFile += run;
    context.ExRecCount = runNumber_;
    context.ExRecNo = runNumber_;
  }
  std::int32_t runNumber_ = 1;
};

}  // namespace kvl::factors
