#include "conversion/dam_dam_step.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "conversion/ancestor_blocks.h"
#include "conversion/offspring_stats_fill.h"
#include "formats/files.h"
#include "formats/id_list.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "platform/text_file.h"
#include "prep/failure_log.h"
#include "prep/name_claims.h"
#include "prep/task_pool.h"
#include "records/fields.h"
#include "records/sk.h"
#include "records/um.h"

// Every failure but a name ends the step where it happens, and nothing is
// undone:
// - the raw offspring file cannot be opened or holds no record, or the sire
//   step's "SK20200101NEW.dat" is missing or cannot be deleted: before any
//   file is touched;
// - a raw record that cannot be read, the "NEW" file that cannot be written;
// - the list that cannot be created or written;
// - a horse record that cannot be read: the block files get the blocks of
//   the horses before it;
// - a block file that cannot be created or written: the files before it are
//   written;
// - a totals file, the statistics file that cannot be created or written.
// A dam's-dam number that cannot be a file name, or whose file name differs
// only in letter case from that of a number before it (the listed numbers in
// list order first), is passed over: no block or totals file, no block of its
// horses anywhere, a record of zeros at its line; it is reported at the end.
//
// The step works from the numbers it listed; the list file is written for
// the readers after it, not read back.

namespace kvl::conversion {

namespace files = formats::files;

using formats::PerformanceValues;
using prep::StepContext;
using records::FieldText;

namespace {

namespace sk = records::sk;
namespace um = records::um;
namespace os = formats::offspring_stats;
using platform::DosPath;
using platform::Status;

// The horse's dam's dam in its pedigree.
constexpr records::Field kDamDamOfHorse = um::PedigreeNumber(5);

class DamDamRun {
 public:
  DamDamRun(StepContext& context, FormStorage& form)
      : context_(context), form_(form), drive_(context.drive), names_(drive_),
        usable_(names_, "この母母のブロックと集計は書かれていません") {}

  Status Deduplicate();
  Status WriteList();
  Status WriteBlocks();
  Status WriteTotals();
  Status WriteRecords();

  std::int32_t horses() const { return horses_; }
  // The numbers passed over.
  const prep::FailureLog& names() const { return names_; }

 private:
  // The column sums of a listed number's blocks: what its block file holds.
  PerformanceValues SumsOf(const std::string& number) const {
    const BlocksByAncestor::Ancestor* a = blocks_.Find(number);
    return a ? a->sums : PerformanceValues();
  }

  StepContext& context_;
  FormStorage& form_;
  platform::Drive& drive_;
  std::vector<prep::KeyText> numbers_;     // the dam's-dam number of every raw record
  std::vector<std::string> listed_;  // distinct, ascending
  BlocksByAncestor blocks_;
  std::int32_t horses_ = 0;
  prep::FailureLog names_;
  prep::NameClaims usable_;
};

Status DamDamRun::Deduplicate() {
  // Without a raw record, or without the sire step's "NEW" file, nothing is
  // touched.
  {
    auto raw = platform::RecordFile::OpenToRead(drive_, DosPath(files::kSkRaw), sk::kLength);
    if (!raw) return raw.status();
    auto count = platform::Count32(raw->Count(), DosPath(files::kSkRaw).Spelling());
    if (!count) return count.status();
    form_.RecordCount = *count;
    if (form_.RecordCount == 0)
      return Status::Fail(platform::ReadFailed(DosPath(files::kSkRaw).Spelling(), "レコードがありません"));
  }
  if (!drive_.Exists(DosPath(files::kSkNew)))
    return Status::Fail(platform::ReadFailed(DosPath(files::kSkNew).Spelling(), "ありません") +
                        "\n「SK（父産駒）」が書くファイルです");
  if (Status deleted = drive_.Delete(DosPath(files::kSkNew)); !deleted) return deleted;

  prep::FailureLog failures(drive_);
  (void)conversion::Deduplicate(context_, form_, kOffspringDedup, failures, [&](std::int32_t, std::string_view record) {
    if (!record.empty()) numbers_.emplace_back(FieldText(record, sk::kDamDamNumber));
  });
  if (!failures.empty()) return Status::Fail(std::string(failures.first()));
  return Status::Ok();
}

Status DamDamRun::WriteList() {
  listed_ = DistinctAscending(std::move(numbers_));
  // A listed number keeps its file before any number that is not listed.
  for (const std::string& number : listed_) (void)usable_(number);
  auto list = platform::TextWriter::Create(drive_, DosPath(files::kDamList));
  if (!list) return list.status();
  for (const std::string& number : listed_)
    if (Status wrote = formats::WriteId(*list, number); !wrote) return wrote;
  return list->Close();
}

Status DamDamRun::WriteBlocks() {
  auto horses = platform::RecordFile::OpenToRead(drive_, DosPath(files::kUmNew), um::kLength);
  if (!horses) return horses.status();
  auto count = platform::Count32(horses->Count(), DosPath(files::kUmNew).Spelling());
  if (!count) return count.status();
  horses_ = *count;
  form_.RecordCount = horses_;

  // Every horse's block goes to the file of its dam's dam, listed or not.
  // Read twice: the first pass gives each number its room, the second writes
  // the blocks in place. Each pass ends at a record that cannot be read.
  Status stopped;
  std::int32_t read = 0;
  auto take = [&](const HorseBlock& h, auto add) {
    if (!h.read) {
      stopped = h.read;
      return false;
    }
    const std::string_view number = FieldText(h.record, kDamDamOfHorse);
    if (usable_(number)) add(number);
    return true;
  };
  ForEachHorseBlock(context_, *horses, horses_, HorseBlock::Pass::kMeasure, {}, [&](HorseBlock& h) {
    const bool more = take(h, [&](std::string_view number) { blocks_.Expect(number, h.bytes); });
    if (more) ++read;
    return more;
  });
  ForEachHorseBlock(context_, *horses, read, HorseBlock::Pass::kMake, {}, [&](HorseBlock& h) {
    return take(h, [&](std::string_view number) { blocks_.Add(number, h.block); });
  });
  // A listed number's file holds this run's blocks only; any other file is
  // only added to.
  context_.Phase("書き込み中");
  for (const std::string& number : listed_) {
    if (!usable_(number)) continue;
    const BlocksByAncestor::Ancestor* a = blocks_.Find(number);
    if (Status wrote = platform::WriteWholeFile(drive_, DosPath(files::kDamDamBlockFolder, files::IdFileName(number)),
                                      a ? std::string_view(a->blocks) : std::string_view());
        !wrote)
      return wrote;
  }
  for (const BlocksByAncestor::Ancestor& a : blocks_.ancestors()) {
    if (a.count == 0 || std::binary_search(listed_.begin(), listed_.end(), a.number)) continue;
    if (Status wrote = platform::AppendWholeFile(
            drive_, DosPath(files::kDamDamBlockFolder, files::IdFileName(a.number)), a.blocks);
        !wrote)
      return wrote;
  }
  return stopped;
}

Status DamDamRun::WriteTotals() {
  std::string totals;
  for (const std::string& number : listed_) {
    if (!usable_(number)) continue;
    totals.clear();
    formats::AppendPerformanceTotals(SumsOf(number), totals);
    if (Status wrote =
            platform::WriteWholeFile(drive_, DosPath(files::kDamDamTotalsFolder, files::IdFileName(number)), totals);
        !wrote)
      return wrote;
  }
  return Status::Ok();
}

Status DamDamRun::WriteRecords() {
  auto stats = CreateRecordFile(drive_, DosPath(files::kDamDamStats), os::kLength);
  if (!stats) return stats.status();
  for (std::size_t k = 0; k < listed_.size(); ++k) {
    // From the sums the totals file holds; zeros for a number passed over,
    // whose horses' blocks were gathered nowhere.
    const std::string record = OffspringStats(listed_[k], SumsOf(listed_[k]));
    if (Status wrote = stats->Write(static_cast<std::int64_t>(k) + 1, record); !wrote) return wrote;
  }
  if (Status cut = stats->Truncate(static_cast<std::int64_t>(listed_.size())); !cut) return cut;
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

void DamDamStep(StepContext& context, FormStorage& form) {
  DamDamRun run(context, form);
  for (const Stage& stage : kStages) {
    if (Status done = (run.*stage.run)(); !done) {
      // The list may already hold dams' dams in place of the dams.
      context.Fail(std::string("SK（母母産駒） は途中で終わりました。\n段階: ") + stage.name + "\n" + done.why() +
                   "\nHAHAHANNUM20200101.dat は母のリストではなくなっているかもしれません。"
                   "「SK/HN」の前に「SK（父産駒）」をもう一度実行してください。");
      run.names().Report(context);
      return;
    }
  }
  context.SetStatus(platform::StatusText("SK 終わり", run.horses()));
  run.names().Report(context);
}

}  // namespace kvl::conversion
