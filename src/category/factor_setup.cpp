#include "category/factor_setup.h"

#include <string>
#include <vector>

#include "category/horse_files.h"
#include "category/surfaces.h"
#include "factors/speeds.h"
#include "factors/stats_lookup.h"
#include "formats/ex_record.h"
#include "formats/files.h"
#include "formats/id_list.h"
#include "formats/item_record.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "prep/failure_log.h"

namespace kvl::category {

namespace ex = formats::ex;
namespace files = formats::files;
namespace item = formats::item;

using factors::Code;
using factors::FactorContext;

namespace {

constexpr std::int32_t kStartMonth = 201401;

// The four tests of run ExRecNo in ExRec, in order; the first that fails
// ends them. A test that cannot be evaluated counts as passed. `track` is
// the press's track code, kept from the last record whose code was a number.
bool Kept(FactorContext& c, const SurfaceRow& row, std::int16_t& track, std::string& month) {
  // 1: a date from the start month on, and a finish time.
  const Code soha = factors::SohaSpeed(c);
  month.assign(c.Ex(ex::kRaceYear));
  month.append(c.Ex(ex::kRaceMonthDay).substr(0, 2));
  const auto ym = platform::ToInt32(month);
  if (soha && ym && !(*ym >= kStartMonth && *soha != "0000000")) return false;
  // 2: the time difference's digits, by their value, sign not looked at.
  if (platform::ValueOf(c.Ex(ex::kTimeDifference).substr(1, 3)) >= row.timeDifferenceLimit) return false;
  // 3: a central racecourse.
  if (!IsCentralRacecourse(c.Ex(ex::kRacecourseCode))) return false;
  // 4: the surface's track codes.
  if (const auto t = platform::ToInt16(c.Ex(ex::kTrackCode))) track = *t;
  return row.tracks.Holds(track);
}

// Fills ItemRec for the kept run: each value stored before the next function
// runs, a failing one leaving its field as it was.
void BuildItemRecord(FactorContext& c, const factors::FactorTable& table) {
  auto put = [&c](records::Field field, const Code& code) {
    if (code) item::Fill(c.ItemRec, field, *code);
  };
  put(item::kAgariTarget, factors::AgariSpeed(c));
  put(item::kPaceTarget, factors::PaceSpeed(c));
  put(item::kSohaTarget, factors::SohaSpeed(c));
  for (int p = 1; p <= item::kFactorCount; ++p) put(item::ItemField(p), table[static_cast<std::size_t>(p - 1)](c));
  c.ItemRec[static_cast<std::size_t>(item::kRecordEnd.offset)] = '\r';
  c.ItemRec[static_cast<std::size_t>(item::kRecordEnd.offset) + 1] = '\n';
}

// The factor records of the horse in hand, in its file's order.
void BuildHorseRecords(FactorContext& c, const std::string& id, const SurfaceRow& row,
                       const factors::FactorTable& factors, std::int16_t& track, std::string& month,
                       platform::Result<platform::TextWriter>& out, prep::FailureLog& failures) {
  // Read as the record count rounds it, but not without a word.
  if (const std::size_t part = c.horseFile.size() % static_cast<std::size_t>(ex::kLength))
    failures.Note(platform::Status::Fail("途中で切れています: " +
                                         platform::DosPath(files::kExFolder, files::ExFileName(id)).Spelling() +
                                         "（最後のレコードが " + platform::DecimalText(ex::kLength) + " バイトのうち " +
                                         std::to_string(part) + " バイトです。「計算」をもう一度実行してください）"),
                  files::kExFolder);
  c.ExRecCount = static_cast<std::int32_t>(
      platform::NearestRecordCount(static_cast<std::int64_t>(c.horseFile.size()), ex::kLength));
  for (c.ExRecNo = 1; c.ExRecNo <= c.ExRecCount; ++c.ExRecNo) {
    c.ReadExRec(c.ExRecNo);
    if (!Kept(c, row, track, month)) continue;
    // Record n of the file is the n-th kept run.
    BuildItemRecord(c, factors);
    if (out) failures.Note(out->Write(std::string_view(c.ItemRec.data(), c.ItemRec.size())));
  }
}

}  // namespace

void RunFactorSetup(prep::StepContext& context, CategoryState& state, formats::Surface surface,
                    const factors::FactorTable& factors) {
  const SurfaceRow& row = RowOf(surface);
  const files::SurfaceFiles& names = formats::FilesOf(surface);
  platform::Drive& drive = context.drive;
  FactorContext& c = state.context;
  prep::FailureLog failures(drive);

  // The list is known good before the factor file is emptied: a missing,
  // unreadable or cut list must not cost the file an earlier press wrote.
  // A list of its own: the form's horse table stays as the loading filled it.
  const platform::DosPath listPath(names.list);
  if (!drive.Exists(listPath)) {
    context.host.MessageBox("先に「抽出」を実行してください");
    return;
  }
  const formats::StepIdList horseList = formats::ReadStepIdList(drive, listPath);
  if (!horseList.problem) {
    context.host.MessageBox(horseList.problem.why());
    return;
  }

  // Deleted, then written from record 1; a missing file counts as deleted.
  const platform::DosPath itemPath(names.factorFile);
  (void)drive.Delete(itemPath);
  auto out = platform::TextWriter::Create(drive, itemPath);
  failures.Note(out.status());

  factors::StatsIndexes stats(drive);
  c.stats = &stats;
  HorseFiles horses(drive, files::kExFolder);
  std::int16_t track = 0;
  std::string month;
  // Only the reading goes beside the other horses': the records are made in
  // list order, since a failing factor leaves its field of ItemRec as the
  // record before left it, and the track code carries from run to run.
  struct Listed {
    const std::string* id = nullptr;
    HorseFiles::Horse horse;
  };
  context.pool().ForEachEntity(prep::EntityWork<Listed>{
      .prepare =
          [&](std::size_t i, Listed& l) {
            if (i >= horseList.ids.size()) return false;
            l.id = &horseList.ids[i];
            horses.Claim(*l.id, l.horse);
            return true;
          },
      .work =
          [&](Listed& l) {
            if (!l.horse.again) horses.ReadWhole(l.horse);
          },
      .finish =
          [&](std::size_t, Listed& l) {
            if (l.horse.again) horses.ReadWhole(l.horse);
            // A horse passed over contributes nothing, never the previous horse's runs.
            c.horseFile = horses.Settle(l.horse) ? std::move(l.horse.bytes) : std::string();
            BuildHorseRecords(c, *l.id, row, factors, track, month, out, failures);
            return true;
          }});
  c.stats = nullptr;
  if (out) failures.Note(out->Close());
  context.SetStatus(std::string(row.setupEndText));

  for (const auto& u : stats.UnreadableFiles()) failures.Note(platform::Status::Fail(u.why));
  context.NameMissingFolders();
  failures.Report(context.host);
  horses.Report(context.host);
}

}  // namespace kvl::category
