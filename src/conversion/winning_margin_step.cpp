#include "conversion/winning_margin_step.h"

#include <string>

#include "formats/files.h"
#include "formats/id_list.h"
#include "platform/record_file.h"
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

void WinningMarginStep(StepContext& context, FormStorage&) {
  auto horses = formats::ReadIdList(context.drive, DosPath(files::kActiveHorseList));
  if (!horses) return Stop(context, horses.status());
  std::string record;
  for (const std::string& id : *horses) {
    // Opening creates a missing file empty.
    auto file =
        platform::RecordFile::OpenToRead(context.drive, DosPath(files::kExFolder, files::ExFileName(id)), ms::kExLength);
    if (!file) return Stop(context, file.status());
    for (std::int64_t r = 1; r <= file->Count(); ++r) {
      if (Status read = file->Read(r, record); !read) return Stop(context, read);
      (void)WinOf(record);  // the margins are looked at, not kept
    }
    if (Status closed = file->Close(); !closed) return Stop(context, closed);
  }
}

}  // namespace kvl::conversion
