#include "conversion/dam_dam_step.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "conversion/ancestor_blocks.h"
#include "conversion/failure_log.h"
#include "conversion/fields.h"
#include "conversion/id_list.h"
#include "conversion/offspring_stats.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "records/sk.h"
#include "records/um.h"

// Every failure ends the step where it happens, and nothing is undone:
// - the raw offspring file cannot be opened or holds no record, or the sire
//   step's "SK20200101NEW.dat" is missing or cannot be deleted: before any
//   file is touched;
// - a raw record that cannot be read, the "NEW" file that cannot be written;
// - the list that cannot be created or written;
// - a horse record that cannot be read, or a horse whose dam's-dam number
//   cannot be a file name: the block files get the blocks of the horses
//   before it;
// - a block file that cannot be named, created or written: the files before
//   it are written;
// - a totals file, the statistics file that cannot be created or written.
//
// The step works from the numbers it listed; the list file is written for
// the readers after it, not read back.

namespace kvl::conversion {

namespace {

namespace sk = records::sk;
namespace um = records::um;
namespace os = offspring_stats;
using platform::DosPath;
using platform::Status;

constexpr std::string_view kBlockFolder = "C:\\KVLQM7DPROJECT\\HAHA\\";
constexpr std::string_view kTotalsFolder = "C:\\KVLQM7DPROJECT\\HAHAN\\";
constexpr std::string_view kStatsFile = "C:\\KVLQM7DPROJECT\\OPTION1N\\HAHAUMA.dat";

// The horse's dam's dam in its pedigree.
constexpr records::Field kDamDamOfHorse = um::PedigreeNumber(5);

std::string FileName(std::string_view number) { return std::string(number) + ".dat"; }

std::int32_t Count32(std::int64_t count) {
  return count < std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(count) : 0;
}

class DamDamRun {
 public:
  explicit DamDamRun(StepContext& context) : context_(context), drive_(context.drive) {}

  Status Deduplicate();
  Status WriteList();
  Status WriteBlocks();
  Status WriteTotals();
  Status WriteRecords();

  std::int32_t horses() const { return horses_; }

 private:
  // The column sums of a listed number's blocks: what its block file holds.
  PerformanceValues SumsOf(const std::string& number) const {
    const BlocksByAncestor::Ancestor* a = blocks_.Find(number);
    return a ? a->sums : PerformanceValues();
  }

  StepContext& context_;
  platform::Drive& drive_;
  std::vector<KeyText> numbers_;     // the dam's-dam number of every raw record
  std::vector<std::string> listed_;  // distinct, ascending
  BlocksByAncestor blocks_;
  std::int32_t horses_ = 0;
};

Status DamDamRun::Deduplicate() {
  // Without a raw record, or without the sire step's "NEW" file, nothing is
  // touched.
  {
    auto raw = platform::RecordFile::Open(drive_, DosPath(kOffspringRawFile), sk::kLength);
    if (!raw) return raw.status();
    context_.form.RecordCount = Count32(raw->Count());
    if (context_.form.RecordCount == 0) return Status::Fail(DosPath(kOffspringRawFile).Spelling() + " holds no record");
  }
  if (!drive_.Exists(DosPath(kOffspringNewFile)))
    return Status::Fail(DosPath(kOffspringNewFile).Spelling() + " is missing: 「SK（父産駒）」 writes it");
  if (Status deleted = drive_.Delete(DosPath(kOffspringNewFile)); !deleted) return deleted;

  FailureLog failures(drive_);
  (void)conversion::Deduplicate(context_, kOffspringDedup, failures, [&](std::int32_t, std::string_view record) {
    if (!record.empty()) numbers_.emplace_back(FieldText(record, sk::kDamDamNumber));
  });
  if (!failures.empty()) return Status::Fail(std::string(failures.first()));
  return Status::Ok();
}

Status DamDamRun::WriteList() {
  listed_ = DistinctAscending(std::move(numbers_));
  auto list = platform::TextWriter::Create(drive_, DosPath(kDamListFile));
  if (!list) return list.status();
  for (const std::string& number : listed_)
    if (Status wrote = WriteId(*list, number); !wrote) return wrote;
  return list->Close();
}

Status DamDamRun::WriteBlocks() {
  auto horses = platform::RecordFile::Open(drive_, DosPath(kRaceHorseNewFile), um::kLength);
  if (!horses) return horses.status();
  horses_ = Count32(horses->Count());
  context_.form.RecordCount = horses_;

  // Every horse's block goes to the file of its dam's dam, listed or not.
  Status stopped;
  std::string record;
  for (std::int32_t n = 1; n <= horses_; ++n) {
    if (Status read = horses->Read(n, record); !read) {
      stopped = read;
      break;
    }
    const std::string_view number = FieldText(record, kDamDamOfHorse);
    if (!platform::IsSafeComponent(FileName(number))) {
      stopped = Status::Fail("unusable file name: " + DosPath(kBlockFolder, FileName(number)).Spelling());
      break;
    }
    blocks_.Add(number, record);
  }
  // A listed number's file holds this run's blocks only; any other file is
  // only added to.
  for (const std::string& number : listed_) {
    const BlocksByAncestor::Ancestor* a = blocks_.Find(number);
    if (Status wrote = platform::WriteWholeFile(drive_, DosPath(kBlockFolder, FileName(number)),
                                      a ? std::string_view(a->blocks) : std::string_view());
        !wrote)
      return wrote;
  }
  for (const BlocksByAncestor::Ancestor& a : blocks_.ancestors()) {
    if (std::binary_search(listed_.begin(), listed_.end(), a.number)) continue;
    if (Status wrote = platform::AppendWholeFile(drive_, DosPath(kBlockFolder, FileName(a.number)), a.blocks); !wrote)
      return wrote;
  }
  return stopped;
}

Status DamDamRun::WriteTotals() {
  std::string totals;
  for (const std::string& number : listed_) {
    totals.clear();
    AppendPerformanceTotals(SumsOf(number), totals);
    if (Status wrote = platform::WriteWholeFile(drive_, DosPath(kTotalsFolder, FileName(number)), totals); !wrote) return wrote;
  }
  return Status::Ok();
}

Status DamDamRun::WriteRecords() {
  auto stats = CreateRecordFile(drive_, DosPath(kStatsFile), os::kLength);
  if (!stats) return stats.status();
  for (std::size_t k = 0; k < listed_.size(); ++k) {
    // From the sums the totals file holds.
    const std::string record = OffspringStats(listed_[k], SumsOf(listed_[k]));
    if (Status wrote = stats->Write(static_cast<std::int64_t>(k) + 1, record); !wrote) return wrote;
  }
  return stats->Close();
}

struct Stage {
  const char* name;
  Status (DamDamRun::*run)();
};

constexpr Stage kStages[] = {
    {"重複除去（SK20200101NEW.dat）", &DamDamRun::Deduplicate},
    {"母母リスト（HAHAHANNUM20200101.dat）", &DamDamRun::WriteList},
    {"ブロック（HAHA\\）", &DamDamRun::WriteBlocks},
    {"集計（HAHAN\\）", &DamDamRun::WriteTotals},
    {"統計レコード（OPTION1N\\HAHAUMA.dat）", &DamDamRun::WriteRecords},
};

}  // namespace

void DamDamStep(StepContext& context) {
  DamDamRun run(context);
  for (const Stage& stage : kStages) {
    if (Status done = (run.*stage.run)(); !done) {
      // The list may already hold dams' dams in place of the dams.
      context.Fail(std::string("SK（母母産駒） は途中で終わりました。\n段階: ") + stage.name + "\n" + done.why() +
                   "\nHAHAHANNUM20200101.dat は母のリストではなくなっているかもしれません。"
                   "「SK/HN」の前に「SK（父産駒）」をもう一度実行してください。");
      return;
    }
  }
  context.SetStatus(platform::StatusText("SK 終わり", run.horses()));
}

}  // namespace kvl::conversion
