#include "expanded/standard_time_sample.h"

#include <array>
#include <string>

#include "conversion/id_list.h"
#include "formats/ex_record.h"
#include "platform/convert.h"
#include "platform/record_file.h"

namespace kvl::expanded {

namespace ex = formats::ex;

using platform::DosPath;
using platform::RecordFile;

namespace {

std::string_view Sub(std::string_view record, records::Field f) {
  return record.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

// Text ranges compare byte by byte, both ends included.
bool Between(std::string_view text, std::string_view low, std::string_view high) { return text >= low && text <= high; }

constexpr std::array<std::string_view, 5> kDistances = {"1200", "1600", "1700", "1800", "2000"};

}  // namespace

std::optional<platform::ListLine> StandardTimeSample(std::string_view exRecord) {
  const std::string_view year = Sub(exRecord, ex::kRaceYear);
  const std::string_view distance = Sub(exRecord, ex::kDistance);
  if (!Between(Sub(exRecord, ex::kAgeConditionYoungest), "005", "100")) return std::nullopt;
  bool distanceListed = false;
  for (std::string_view d : kDistances) distanceListed = distanceListed || distance == d;
  if (!distanceListed) return std::nullopt;
  if (!Between(Sub(exRecord, ex::kRacecourseCode), "01", "10")) return std::nullopt;
  if (!Between(year, "2001", "2008")) return std::nullopt;
  // Only now is the birth year read as a number.
  const auto raceYear = platform::ToInt16(year);
  const auto birthYear = platform::ToInt16(Sub(exRecord, ex::kBirthYear));
  if (!raceYear || !birthYear) return std::nullopt;
  const int age = *raceYear - *birthYear;
  if (age != 3 && age != 4) return std::nullopt;
  platform::ListLine line;
  line.Str(year)
      .Str(platform::DecimalText(age))
      .Str(Sub(exRecord, ex::kRacecourseCode))
      .Str(Sub(exRecord, ex::kTrackCode))
      .Str(distance)
      .Str(Sub(exRecord, ex::kFinishTime))
      .Str(Sub(exRecord, ex::kAgeConditionYoungest))
      .Str(Sub(exRecord, ex::kWeatherCode))
      .Str(Sub(exRecord, ex::kTurfGoingCode))
      .Str(Sub(exRecord, ex::kDirtGoingCode));
  return line;
}

void RunHorseListAndSample(FormKVLQM7DEXPDSETUP2019& form) {
  platform::Drive& drive = form.drive();
  platform::Host& host = form.host();
  // The sample is emptied first, so a step that ends early leaves the lines
  // written so far. One stream holds what a reopening per line would write.
  auto sample = platform::TextWriter::Create(drive, DosPath(kStandardTimeSample));
  if (!sample) {
    host.MessageBox(sample.why());
    return;
  }
  auto horses = conversion::ReadIdList(drive, DosPath(kActiveHorseList));
  if (!horses) {
    (void)sample->Close();
    host.MessageBox(horses.why());
    return;
  }
  std::string record;
  for (const std::string& id : *horses) {
    form.List1.AddItem(ex::FileName(id));
    auto file = RecordFile::Open(drive, DosPath(ex::kFolderDoubled, ex::FileName(id)), ex::kLength);
    if (!file) {
      (void)sample->Close();
      host.MessageBox(file.why());
      return;
    }
    const std::int64_t n = platform::WholeRecordCount(file->SizeBytes(), ex::kLength);
    for (std::int64_t r = 1; r <= n; ++r) {
      if (platform::Status s = file->Read(r, record); !s) {
        (void)sample->Close();
        host.MessageBox(s.why());
        return;
      }
      if (auto line = StandardTimeSample(record)) {
        if (platform::Status s = sample->WriteLine(*line); !s) {
          host.MessageBox(s.why());
          return;
        }
      }
    }
    (void)file->Close();
  }
  if (platform::Status s = sample->Close(); !s) {
    host.MessageBox(s.why());
    return;
  }
  form.Text1.SetText("終わり");
}

}  // namespace kvl::expanded
