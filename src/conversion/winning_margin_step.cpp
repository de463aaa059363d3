#include "conversion/winning_margin_step.h"

#include <string>

#include "formats/files.h"
#include "formats/id_list.h"
#include "platform/record_file.h"
#include "prep/task_pool.h"
#include "records/fields.h"

// Failure points, each ending the step with a message box: the active-horse
// list that cannot be read, an expanded file that cannot be opened (its
// folder missing, a horse id that cannot be a file name), read or closed.

namespace kvl::conversion {

namespace files = formats::files;

using prep::StepContext;
using records::FieldText;

namespace {

namespace ms = margin_scan;
using platform::DosPath;
using platform::Status;

void Stop(StepContext& context, const Status& failure) { context.Fail("着差を中断しました: " + failure.why()); }

}  // namespace

std::optional<WinningMargin> WinOf(std::string_view r) {
  if (FieldText(r, ms::kArrivalOrder) != "01") return std::nullopt;
  return WinningMargin{FieldText(r, ms::kRaceYear),     FieldText(r, ms::kRacecourseCode),
                       FieldText(r, ms::kMeetingNumber), FieldText(r, ms::kDayNumber),
                       FieldText(r, ms::kRaceNumber),    FieldText(r, ms::kMarginCode)};
}

namespace {

// Looks at every run of the file; the first failure, if any.
Status ScanRuns(platform::RecordFile& file) {
  std::string record;
  for (std::int64_t r = 1; r <= file.Count(); ++r) {
    if (Status read = file.Read(r, record); !read) return read;
    (void)WinOf(record);  // the margins are looked at, not kept
  }
  return file.Close();
}

// One horse as the one thread scans it: opening creates a missing file
// empty.
Status ScanHorse(platform::Drive& drive, const std::string& id) {
  auto file = platform::RecordFile::OpenToRead(drive, DosPath(files::kExFolder, files::ExFileName(id)), ms::kExLength);
  if (!file) return file.status();
  return ScanRuns(*file);
}

}  // namespace

// The files are read ahead on the pool, without making any; a horse whose
// reading ahead did not go through (a missing file, a failure) is scanned
// again at its turn as the one thread does, so that the files made and the
// failure the step ends at are those of one thread.
void WinningMarginStep(StepContext& context, FormStorage&) {
  auto horses = formats::ReadIdList(context.drive, DosPath(files::kActiveHorseList));
  if (!horses) return Stop(context, horses.status());
  struct Horse {
    const std::string* id = nullptr;
    bool scanned = false;
  };
  context.Total(horses->size());
  // A horse's file is a few runs: a worker takes many at once.
  context.pool().ForEachEntityInRuns(prep::EntityWork<Horse>{
      .prepare =
          [&](std::size_t i, Horse& h) {
            if (i == horses->size()) return false;
            h.id = &(*horses)[i];
            return true;
          },
      .work =
          [&](Horse& h) {
            auto file = platform::RecordFile::OpenExistingToRead(
                context.drive, DosPath(files::kExFolder, files::ExFileName(*h.id)), ms::kExLength);
            h.scanned = file && ScanRuns(*file);
          },
      .finish =
          [&](std::size_t, Horse& h) {
            if (h.scanned) return true;
            if (Status scanned = ScanHorse(context.drive, *h.id); !scanned) {
              Stop(context, scanned);
              return false;
            }
            return true;
          },
  }, prep::TaskPool::kSmallFileRun);
}

}  // namespace kvl::conversion
