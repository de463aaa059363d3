#include "conversion/active_horse_step.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/files.h"
#include "formats/horse_summary.h"
#include "formats/id_list.h"
#include "formats/jockey_course_day.h"
#include "platform/byte_buffer.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "platform/text_file.h"
#include "prep/encodings.h"
#include "prep/failure_log.h"
#include "prep/name_claims.h"
#include "prep/task_pool.h"
#include "records/fields.h"
#include "records/se.h"

// Failure points, each with its consequence:
// - a missing horse, active-horse or jockey list: that phase has no work;
// - an entry or ride file that cannot be opened (a missing one is created
//   empty): the horse is not active, the jockey's counts stay 0;
// - a record that cannot be read: that horse is not active, that ride is not
//   counted, that summary is not copied (never the record read before it);
// - an output that cannot be deleted, created, written or cut keeps old
//   records or is missing or short;
// - a horse id or jockey code that cannot be a file name, or whose file name
//   differs only in letter case from that of one listed before it (whose
//   file it would read): the horse is not active, the jockey gets rates of 0
//   and no counts file.
// Each is reported, unless its folder is missing (the main form names those).

namespace kvl::conversion {

namespace files = formats::files;

using prep::FailureLog;
using prep::Rate6;
using prep::StepContext;
using records::FieldText;
using records::PutField;

namespace {

namespace se = records::se;
namespace hs = formats::horse_summary;
namespace jcd = formats::jockey_course_day;
using platform::DosPath;
using platform::RecordFile;
using platform::Status;

// A horse whose latest entry is from this year on is active.
constexpr int kFirstActiveYear = 2000;
// The jockey scan, newest ride first, stops after the first ride of this
// year or earlier: that ride is counted.
constexpr int kLastOldYear = 2004;
constexpr int kSaturday = 6;

// Counts of one jockey by racecourse 1-10, day type (Saturday, other day) and
// class (arrival order 1-3, any other).
using RideCounts = std::array<std::array<std::array<std::int32_t, 2>, 2>, 10>;

// 1 to 10 for the racecourse codes "01" to "10", 0 for any other text.
int CourseNumber(std::string_view code) {
  static constexpr std::string_view kCodes[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
  for (int i = 0; i < 10; ++i)
    if (code == kCodes[i]) return i + 1;
  return 0;
}

// The horse's latest entry; nullopt when it has none or it cannot be read.
std::optional<std::string> LatestEntry(platform::Drive& drive, const std::string& horseId, FailureLog& failures) {
  auto entries =
      RecordFile::OpenToRead(drive, DosPath(files::kHorseEntryFolderDoubled, files::IdFileName(horseId)), se::kLength);
  failures.Note(entries.status(), files::kHorseEntryFolderDoubled);
  if (!entries || entries->Count() == 0) return std::nullopt;
  // Only the last record's own bytes; one that does not read whole (cut
  // short, or a failure) is read as any record is.
  std::string record(static_cast<std::size_t>(se::kLength), ' ');
  const auto last = entries->ReadRun(entries->Count(), 1, record.data());
  const Status read = last && *last == 1 ? Status::Ok() : entries->Read(entries->Count(), record);
  failures.Note(read, files::kHorseEntryFolderDoubled);
  (void)entries->Close();  // read only
  if (!read) return std::nullopt;
  return record;
}

RideCounts CountRides(platform::Drive& drive, const std::string& code, FailureLog& failures) {
  RideCounts counts{};
  auto file = RecordFile::OpenToRead(drive, DosPath(files::kJockeyRideFolderDoubled, files::IdFileName(code)), se::kLength);
  failures.Note(file.status(), files::kJockeyRideFolderDoubled);
  if (!file) return counts;

  // Read from the first ride, where the file reads ahead, and scanned from
  // the newest.
  const auto length = static_cast<std::size_t>(se::kLength);
  const Status fits = platform::CheckTableSize(file->Count(), platform::TableLimit(se::kLength + 1),
                                               DosPath(files::kJockeyRideFolderDoubled, files::IdFileName(code)).Spelling());
  failures.Note(fits, files::kJockeyRideFolderDoubled);
  if (!fits) return counts;
  const auto m = static_cast<std::size_t>(file->Count());
  // Only the rides read are looked at: the buffer is not filled first.
  platform::ByteBuffer rides;
  rides.Resize(m * length);
  std::vector<bool> readable(m, false);
  std::string record;
  for (std::size_t r = 0; r < m; ++r) {
    const Status read = file->Read(static_cast<std::int64_t>(r) + 1, record);
    failures.Note(read, files::kJockeyRideFolderDoubled);
    if (!read) continue;
    std::memcpy(rides.data() + r * length, record.data(), length);
    readable[r] = true;
  }
  (void)file->Close();  // read only

  for (std::size_t r = m; r-- > 0;) {
    if (!readable[r]) continue;
    const std::string_view ride = rides.view().substr(r * length, length);
    const std::string_view year = FieldText(ride, se::kRaceYear);
    const std::string_view monthDay = FieldText(ride, se::kRaceMonthDay);
    const auto date = platform::ParseDate(year, monthDay.substr(0, 2), monthDay.substr(2, 2));
    // A date that cannot be formed counts as a Saturday.
    const int day = !date || platform::Weekday(*date) == kSaturday ? 0 : 1;
    if (const int course = CourseNumber(FieldText(ride, se::kRacecourseCode)); course != 0) {
      // An arrival order that is not a number counts in neither class.
      if (const auto order = platform::ToInt16(FieldText(ride, se::kArrivalOrder)))
        ++counts[static_cast<std::size_t>(course - 1)][static_cast<std::size_t>(day)][*order >= 1 && *order <= 3 ? 0 : 1];
    }
    // A year that is not a number stops the scan as well.
    const auto raceYear = platform::ToInt16(year);
    if (!raceYear || *raceYear <= kLastOldYear) break;
  }
  return counts;
}

std::string CourseDayRecord(std::string_view code, const RideCounts& counts) {
  std::string r(static_cast<std::size_t>(jcd::kLength), ' ');
  PutField(r, jcd::kJockeyCode, code);
  for (int pair = 0; pair < 10; ++pair) {
    const auto& c = counts[static_cast<std::size_t>(jcd::kPairCourse[static_cast<std::size_t>(pair)] - 1)];
    PutField(r, jcd::SaturdayTop3Rate(pair), Rate6(c[0][0], std::int64_t{c[0][0]} + c[0][1]));
    PutField(r, jcd::OtherDayTop3Rate(pair), Rate6(c[1][0], std::int64_t{c[1][0]} + c[1][1]));
  }
  PutField(r, jcd::kRecordEnd, "\r\n");
  return r;
}

// Twenty lines: racecourse, day type, class-1 count, class-2 count.
std::string CountLines(const RideCounts& counts) {
  std::string text;
  for (int course = 1; course <= 10; ++course)
    for (int day = 1; day <= 2; ++day) {
      const auto& c = counts[static_cast<std::size_t>(course - 1)][static_cast<std::size_t>(day - 1)];
      platform::ListLine().Num(course).Num(day).Num(c[0]).Num(c[1]).AppendTo(text);
    }
  return text;
}

// One listed horse or jockey: its name claim, settled in list order, and
// what its own files gave and left on the pool.
struct Listed {
  const std::string* id = nullptr;
  bool usable = false;
  FailureLog claim;
  FailureLog reads;   // its entry or ride file
  FailureLog writes;  // its counts file
  std::optional<std::string> latest;
  std::string courseDays;
};

// Each listed identifier claimed in list order, its work done on the pool
// `run` identifiers at a time and `finish` called in list order.
void ForEachListed(StepContext& context, const std::vector<std::string>& ids, std::string_view undone,
                   std::size_t run, const std::function<void(Listed&)>& work,
                   const std::function<void(Listed&)>& finish) {
  FailureLog* claims = nullptr;
  prep::NameClaims usable([&claims](const Status& s) { claims->Note(s); }, undone);
  context.Total(ids.size());
  context.pool().ForEachEntityInRuns(prep::EntityWork<Listed>{
      .prepare =
          [&](std::size_t i, Listed& l) {
            if (i == ids.size()) return false;
            l.id = &ids[i];
            claims = &l.claim;
            l.usable = usable(*l.id);
            return true;
          },
      .work = work,
      .finish =
          [&](std::size_t, Listed& l) {
            finish(l);
            return true;
          },
  }, run);
}

void WriteActiveList(StepContext& context, FailureLog& failures) {
  platform::Drive& drive = context.drive;
  auto active = platform::TextWriter::Create(drive, DosPath(files::kActiveHorseList));
  failures.Note(active.status());
  const formats::StepIdList horses = formats::ReadStepIdList(drive, DosPath(files::kHorseList));
  failures.Note(horses.problem);
  ForEachListed(
      context, horses.ids, "この馬は現役馬のリストに入っていません", prep::TaskPool::kSmallFileRun,
      [&](Listed& h) {
        if (h.usable) h.latest = LatestEntry(drive, *h.id, h.reads);
      },
      [&](Listed& h) {
        context.LetWindowSystemWork();
        failures.Take(h.claim);
        failures.Take(h.reads);
        if (!h.latest) return;
        // A year that is not a number counts as recent.
        const auto year = platform::ToInt16(FieldText(*h.latest, se::kRaceYear));
        if (active && (!year || *year >= kFirstActiveYear))
          failures.Note(formats::WriteId(*active, FieldText(*h.latest, se::kHorseId)));
      });
  if (active) failures.Note(active->Close());
}

// Copies the summary of every active horse, in the order of the summaries,
// once for each time the horse is on the active list; returns the number of
// summaries.
std::int32_t CopyActiveSummaries(platform::Drive& drive, FailureLog& failures) {
  std::unordered_map<std::string, std::int32_t> listed;
  const formats::StepIdList active = formats::ReadStepIdList(drive, DosPath(files::kActiveHorseList));
  failures.Note(active.problem);
  for (const std::string& id : active.ids) ++listed[id];

  const DosPath outPath(files::kActiveHorseSummaries);
  const Status deleted = drive.Delete(outPath);

  std::int32_t count = 0;
  auto summaries = RecordFile::OpenToRead(drive, DosPath(files::kHorseSummaries), hs::kLength);
  failures.Note(summaries.status(), files::kOptionFolder);
  if (summaries) {
    auto fits = platform::Count32(summaries->Count(), DosPath(files::kHorseSummaries).Spelling());
    failures.Note(fits.status(), files::kOptionFolder);
    if (fits) count = *fits;
  }

  // Created by the first copy, so that it stays deleted without one.
  std::optional<platform::Result<RecordFile>> out;
  std::int64_t written = 0;
  std::string record;
  for (std::int32_t i = 1; i <= count; ++i) {
    const Status read = summaries->Read(i, record);
    failures.Note(read, files::kOptionFolder);
    if (!read) continue;
    const auto found = listed.find(std::string(FieldText(record, hs::kHorseId)));
    if (found == listed.end()) continue;
    for (std::int32_t t = 0; t < found->second; ++t) {
      if (!out) {
        out.emplace(RecordFile::Open(drive, outPath, hs::kLength));
        failures.Note(out->status(), files::kOptionFolder);
      }
      if (*out) failures.Note((*out)->Write(++written, record), files::kOptionFolder);
    }
  }
  if (summaries) (void)summaries->Close();  // read only
  if (out && *out) {
    // Cut as well, in case the delete failed.
    failures.Note((*out)->Truncate(written), files::kOptionFolder);
    failures.Note((*out)->Close(), files::kOptionFolder);
  } else if (!deleted && drive.Exists(outPath)) {
    failures.Note(deleted, files::kOptionFolder);
  }
  return count;
}

void WriteJockeyCourseDays(StepContext& context, FailureLog& failures) {
  platform::Drive& drive = context.drive;
  // Rewritten in place and cut after the last jockey's record.
  auto courseDays = RecordFile::Open(drive, DosPath(files::kJockeyCourseDayFile), jcd::kLength);
  failures.Note(courseDays.status(), files::kOptionFolder);
  const formats::StepIdList jockeys = formats::ReadStepIdList(drive, DosPath(files::kJockeyList));
  failures.Note(jockeys.problem);
  std::int64_t n = 0;
  ForEachListed(
      context, jockeys.ids, "この騎手の集計ファイルは書かれず、率は 0 です", 1,
      [&](Listed& j) {
        const RideCounts counts = j.usable ? CountRides(drive, *j.id, j.reads) : RideCounts{};
        j.courseDays = CourseDayRecord(*j.id, counts);
        if (j.usable)
          j.writes.Note(
              platform::WriteWholeFile(drive, DosPath(files::kJockeyCountsFolderDoubled, files::IdFileName(*j.id)),
                                       CountLines(counts)),
              files::kJockeyCountsFolderDoubled);
      },
      [&](Listed& j) {
        failures.Take(j.claim);
        failures.Take(j.reads);
        ++n;
        if (courseDays) failures.Note(courseDays->Write(n, j.courseDays), files::kOptionFolder);
        failures.Take(j.writes);
      });
  if (courseDays) {
    failures.Note(courseDays->Truncate(n), files::kOptionFolder);
    failures.Note(courseDays->Close(), files::kOptionFolder);
  }
}

}  // namespace

void ActiveHorseStep(StepContext& context, FormStorage& form) {
  FailureLog failures(context.drive);
  WriteActiveList(context, failures);
  const std::int32_t summaries = CopyActiveSummaries(context.drive, failures);
  form.RecordCount = summaries;
  WriteJockeyCourseDays(context, failures);
  context.SetStatus(platform::StatusText("終わり", summaries));
  failures.Report(context);
}

}  // namespace kvl::conversion
