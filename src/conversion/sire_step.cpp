#include "conversion/sire_step.h"

#include <algorithm>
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
#include "prep/name_claims.h"
#include "prep/task_pool.h"
#include "records/fields.h"
#include "records/sk.h"
#include "records/um.h"

// Failure points, each with its consequence:
// - raw offspring file or horse file that cannot be opened: counts as empty;
// - a raw record that cannot be read: its numbers are not listed (the
//   deduplication reports it); a horse record that cannot be read: no block,
//   reported;
// - a list, block, totals or statistics file that cannot be created or
//   written: reported unless its folder is missing (the main form names
//   missing folders); a block or totals file that was not written counts as
//   empty, so that sire's totals or record hold zeros, never another sire's;
// - a sire number that cannot be a file name, or whose file name differs
//   only in letter case from that of a sire before it (the listed sires in
//   list order first): no block or totals file, a record of zeros at its
//   line, reported once.
//
// The records follow the sire numbers the step listed; the list file is
// written for the readers after it, not read back.

namespace kvl::conversion {

namespace files = formats::files;

using formats::PerformanceValues;
using prep::FailureLog;
using records::FieldText;

namespace {

namespace sk = records::sk;
namespace um = records::um;
namespace os = formats::offspring_stats;
using platform::DosPath;
using platform::Status;

// The horse's sire in its pedigree.
constexpr records::Field kSireOfHorse = um::PedigreeNumber(0);

void WriteList(platform::Drive& drive, std::string_view path, const std::vector<std::string>& numbers,
               FailureLog& failures) {
  auto list = platform::TextWriter::Create(drive, DosPath(path));
  failures.Note(list.status());
  if (!list) return;
  for (const std::string& number : numbers) failures.Note(formats::WriteId(*list, number));
  failures.Note(list->Close());
}

// Every horse's block under its sire, listed or not; the record count of
// the horse file.
std::int32_t GatherBlocks(prep::StepContext& context, BlocksByAncestor& blocks, FailureLog& failures) {
  std::int32_t count = 0;
  auto horses = platform::RecordFile::OpenToRead(context.drive, DosPath(files::kUmNew), um::kLength);
  failures.Note(horses.status());
  if (horses) {
    auto fits = platform::Count32(horses->Count(), DosPath(files::kUmNew).Spelling());
    failures.Note(fits.status());
    if (fits) count = *fits;
  }
  // Read twice: the first pass gives each sire its room, the second writes
  // the blocks in place.
  std::vector<bool> unread(static_cast<std::size_t>(count) + 1, false);
  ForEachHorseBlock(context, *horses, count, HorseBlock::Pass::kMeasure, {}, [&](HorseBlock& h) {
    failures.Note(h.read);
    if (h.read) {
      blocks.Expect(FieldText(h.record, kSireOfHorse), h.bytes);
    } else {
      unread[static_cast<std::size_t>(h.number)] = true;
    }
    return true;
  });
  ForEachHorseBlock(
      context, *horses, count, HorseBlock::Pass::kMake,
      [&](std::int32_t n) { return unread[static_cast<std::size_t>(n)]; },
      [&](HorseBlock& h) {
        failures.Note(h.read);
        if (h.read) blocks.Add(FieldText(h.record, kSireOfHorse), h.block);
        return true;
      });
  return count;
}

// One sire's files, written on the pool.
struct SireFiles {
  const BlocksByAncestor::Ancestor* sire = nullptr;
  std::string number;
  bool usable = false;
  FailureLog claim;
  FailureLog failures;
  PerformanceValues values;
};

// The file of a sire that is not listed is only added to.
void AddToUnlistedSires(prep::StepContext& context, const BlocksByAncestor& blocks,
                        const std::vector<std::string>& sireList, prep::NameClaims& usable, FailureLog*& claims,
                        FailureLog& failures) {
  std::size_t next = 0;
  context.Phase("書き込み中");
  context.pool().ForEachEntity(prep::EntityWork<SireFiles>{
      .prepare =
          [&](std::size_t, SireFiles& f) {
            const auto& all = blocks.ancestors();
            while (next < all.size() &&
                   (all[next].count == 0 || std::binary_search(sireList.begin(), sireList.end(), all[next].number)))
              ++next;
            if (next == all.size()) return false;
            f.sire = &all[next++];
            claims = &f.claim;
            f.usable = usable(f.sire->number);
            return true;
          },
      .work =
          [&](SireFiles& f) {
            if (!f.usable) return;
            f.failures.Note(
                platform::AppendWholeFile(
                    context.drive, DosPath(files::kSireBlockFolder, files::IdFileName(f.sire->number)), f.sire->blocks),
                files::kSireBlockFolder);
          },
      .finish =
          [&](std::size_t, SireFiles& f) {
            failures.Take(f.claim);
            failures.Take(f.failures);
            return true;
          },
  });
}

// A listed sire's block and totals files; its values are those its totals
// file holds.
void WriteListedSire(platform::Drive& drive, const BlocksByAncestor& blocks, SireFiles& f) {
  if (!f.usable) return;
  const std::string name = files::IdFileName(f.number);
  const BlocksByAncestor::Ancestor* sire = blocks.Find(f.number);
  // A listed sire's file holds this run's blocks only.
  const Status wroteBlocks = platform::WriteWholeFile(drive, DosPath(files::kSireBlockFolder, name),
                                                      sire ? std::string_view(sire->blocks) : "");
  f.failures.Note(wroteBlocks, files::kSireBlockFolder);
  PerformanceValues sums;
  if (wroteBlocks && sire) sums = sire->sums;
  std::string totals;
  formats::AppendPerformanceTotals(sums, totals);
  const Status wroteTotals = platform::WriteWholeFile(drive, DosPath(files::kSireTotalsFolder, name), totals);
  f.failures.Note(wroteTotals, files::kSireTotalsFolder);
  if (wroteTotals) f.values = sums;
}

}  // namespace

void SireStep(prep::StepContext& context, FormStorage& form) {
  platform::Drive& drive = context.drive;
  FailureLog failures(drive);
  FailureLog* claims = &failures;  // where the claim in hand is noted
  prep::NameClaims usable([&claims](const Status& s) { claims->Note(s); },
                          "この種牡馬のブロックと集計は書かれていません");

  // Both lists take every raw record, whatever its data kind and whether the
  // deduplication keeps it.
  std::vector<prep::KeyText> dams, sires;
  (void)Deduplicate(context, form, kOffspringDedup, failures, [&](std::int32_t, std::string_view record) {
    if (record.empty()) return;  // unreadable, reported by the deduplication
    dams.emplace_back(FieldText(record, sk::kDamNumber));
    sires.emplace_back(FieldText(record, sk::kSireNumber));
  });
  WriteList(drive, files::kDamList, DistinctAscending(std::move(dams)), failures);
  const std::vector<std::string> sireList = DistinctAscending(std::move(sires));
  WriteList(drive, files::kSireList, sireList, failures);

  // A listed sire keeps its file before any sire that is not listed.
  for (const std::string& number : sireList) (void)usable(number);

  BlocksByAncestor blocks(kMaxBlocksPerSire);
  const std::int32_t horses = GatherBlocks(context, blocks, failures);
  form.RecordCount = horses;
  AddToUnlistedSires(context, blocks, sireList, usable, claims, failures);

  auto stats = CreateRecordFile(drive, DosPath(files::kSireStats), os::kLength);
  failures.Note(stats.status(), files::kOptionFolder);
  context.Total(sireList.size());
  context.pool().ForEachEntity(prep::EntityWork<SireFiles>{
      .prepare =
          [&](std::size_t i, SireFiles& f) {
            if (i == sireList.size()) return false;
            f.number = sireList[i];
            claims = &f.claim;
            f.usable = usable(f.number);
            return true;
          },
      // Fresh for each sire: one whose files were not written gets zeros.
      .work = [&](SireFiles& f) { WriteListedSire(drive, blocks, f); },
      .finish =
          [&](std::size_t i, SireFiles& f) {
            failures.Take(f.claim);
            failures.Take(f.failures);
            if (stats)
              failures.Note(stats->Write(static_cast<std::int64_t>(i) + 1, OffspringStats(f.number, f.values)),
                            files::kOptionFolder);
            return true;
          },
  });
  if (stats) {
    failures.Note(stats->Truncate(static_cast<std::int64_t>(sireList.size())), files::kOptionFolder);
    failures.Note(stats->Close(), files::kOptionFolder);
  }

  context.SetStatus(platform::StatusText("SK 終わり", horses));
  failures.Report(context);
}

}  // namespace kvl::conversion
