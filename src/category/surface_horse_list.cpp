#include "category/surface_horse_list.h"

#include <array>
#include <string>

#include "category/horse_files.h"
#include "category/surfaces.h"
#include "formats/ex_record.h"
#include "formats/files.h"
#include "formats/id_list.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "records/fields.h"

namespace kvl::category {

namespace ex = formats::ex;
namespace files = formats::files;

using records::FieldText;

namespace {

bool SixDigits(std::string_view text) {
  if (text.size() != 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// True when one of the horse's runs lists it: the first that passes the
// three tests ends the scan.
bool Qualifies(std::string_view horseFile, const TrackRange& tracks, std::int32_t startMonth) {
  const std::int64_t count = platform::NearestRecordCount(static_cast<std::int64_t>(horseFile.size()), ex::kLength);
  std::string spare, month;
  for (std::int64_t n = 1; n <= count; ++n) {
    const std::string_view r = ExRecordAt(horseFile, n, spare);
    if (!IsCentralRacecourse(FieldText(r, ex::kRacecourseCode))) continue;
    // A track code or month that is not a number does not qualify.
    const auto track = platform::ToInt16(FieldText(r, ex::kTrackCode));
    if (!track || !tracks.Holds(*track)) continue;
    month.assign(FieldText(r, ex::kRaceYear));
    month.append(FieldText(r, ex::kRaceMonthDay).substr(0, 2));
    const auto ym = platform::ToInt32(month);
    if (!ym || *ym < startMonth) continue;
    return true;
  }
  return false;
}

}  // namespace

void RunSurfaceHorseList(prep::StepContext& context, CategoryState& state, std::optional<formats::Surface> selected,
                         std::string_view startMonth) {
  if (selected) state.Surface = selected;
  if (!state.Surface) {
    context.host.MessageBox("コースを選んでください（芝、ダート、障害）");
    return;
  }
  // The month becomes part of the list's name.
  if (!SixDigits(startMonth)) {
    context.host.MessageBox("抽出期間は6桁の数字で入力してください（例 201401）: " + std::string(startMonth));
    return;
  }
  const formats::Surface surface = *state.Surface;
  const std::int32_t month = *platform::ToInt32(startMonth);

  const platform::DosPath listPath(files::kDataFolder, formats::FilesOf(surface).ListName(startMonth));
  auto list = platform::TextWriter::Create(context.drive, listPath);
  if (!list) {
    context.host.MessageBox(list.why());
    return;
  }
  HorseFiles horses(context.drive, files::kExFolderDoubled);
  state.ExtractedKey.clear();
  platform::Status written;
  for (const std::string& id : state.HorseKey) {
    const auto bytes = horses.Read(id);
    if (!bytes || !Qualifies(*bytes, RowOf(surface).tracks, month)) continue;
    state.ExtractedKey.push_back(id);
    if (written) written = formats::WriteId(*list, id);
  }
  platform::Status closed = list->Close();
  context.SetStatus("終わり");
  if (!written) context.host.MessageBox(written.why());
  else if (!closed) context.host.MessageBox(closed.why());
  horses.Report(context.host);
}

}  // namespace kvl::category
