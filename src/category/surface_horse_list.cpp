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

// True when the run lists its horse: the first such run ends the reading of
// the horse's file.
bool Qualifies(std::string_view r, const TrackRange& tracks, std::int32_t startMonth) {
  if (!IsCentralRacecourse(FieldText(r, ex::kRacecourseCode))) return false;
  // A track code or month that is not a number does not qualify.
  const auto track = platform::ToInt16(FieldText(r, ex::kTrackCode));
  if (!track || !tracks.Holds(*track)) return false;
  std::string month(FieldText(r, ex::kRaceYear));
  month.append(FieldText(r, ex::kRaceMonthDay).substr(0, 2));
  const auto ym = platform::ToInt32(month);
  return ym && *ym >= startMonth;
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
  // The horses' files are read side by side, each only as far as its first
  // run on the surface; the list is written in the order of the table.
  HorseFiles horses(context.drive, files::kExFolderDoubled);
  state.ExtractedKey.clear();
  platform::Status written;
  const TrackRange tracks = RowOf(surface).tracks;
  struct Listed {
    const std::string* id = nullptr;
    HorseFiles::Horse horse;
  };
  auto find = [&](Listed& l) {
    horses.Find(l.horse, [&](std::string_view run) { return Qualifies(run, tracks, month); });
  };
  ForEachHorse(context, state.HorseKey.size(), prep::EntityWork<Listed>{
      .prepare =
          [&](std::size_t i, Listed& l) {
            l.id = &state.HorseKey[i];
            horses.Claim(*l.id, l.horse);
            return true;
          },
      .work =
          [&](Listed& l) {
            if (!l.horse.again) find(l);
          },
      .finish =
          [&](std::size_t, Listed& l) {
            if (l.horse.again) find(l);
            if (!horses.Settle(l.horse) || !l.horse.found) return true;
            state.ExtractedKey.push_back(*l.id);
            if (written) written = formats::WriteId(*list, *l.id);
            return true;
          }});
  platform::Status closed = list->Close();
  context.SetStatus("終わり");
  if (!written) context.host.MessageBox(written.why());
  else if (!closed) context.host.MessageBox(closed.why());
  horses.Report(context.host);
}

}  // namespace kvl::category
