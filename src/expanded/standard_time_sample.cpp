#include "expanded/standard_time_sample.h"

#include <array>
#include <cerrno>
#include <string>

#include "formats/ex_record.h"
#include "formats/files.h"
#include "formats/id_list.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/record_file.h"
#include "prep/failure_log.h"
#include "prep/name_claims.h"
#include "records/fields.h"

namespace kvl::expanded {

namespace files = formats::files;

namespace ex = formats::ex;

using platform::DosPath;
using platform::RecordFile;
using records::FieldText;

namespace {

// Text ranges compare byte by byte, both ends included.
bool Between(std::string_view text, std::string_view low, std::string_view high) { return text >= low && text <= high; }

constexpr std::array<std::string_view, 5> kDistances = {"1200", "1600", "1700", "1800", "2000"};

}  // namespace

std::optional<platform::ListLine> StandardTimeSample(std::string_view exRecord) {
  const std::string_view year = FieldText(exRecord, ex::kRaceYear);
  const std::string_view distance = FieldText(exRecord, ex::kDistance);
  if (!Between(FieldText(exRecord, ex::kAgeConditionYoungest), "005", "100")) return std::nullopt;
  bool distanceListed = false;
  for (std::string_view d : kDistances) distanceListed = distanceListed || distance == d;
  if (!distanceListed) return std::nullopt;
  if (!Between(FieldText(exRecord, ex::kRacecourseCode), "01", "10")) return std::nullopt;
  if (!Between(year, "2001", "2008")) return std::nullopt;
  // Only now is the birth year read as a number.
  const auto raceYear = platform::ToInt16(year);
  const auto birthYear = platform::ToInt16(FieldText(exRecord, ex::kBirthYear));
  if (!raceYear || !birthYear) return std::nullopt;
  const int age = *raceYear - *birthYear;
  if (age != 3 && age != 4) return std::nullopt;
  platform::ListLine line;
  line.Str(year)
      .Str(platform::DecimalText(age))
      .Str(FieldText(exRecord, ex::kRacecourseCode))
      .Str(FieldText(exRecord, ex::kTrackCode))
      .Str(distance)
      .Str(FieldText(exRecord, ex::kFinishTime))
      .Str(FieldText(exRecord, ex::kAgeConditionYoungest))
      .Str(FieldText(exRecord, ex::kWeatherCode))
      .Str(FieldText(exRecord, ex::kTurfGoingCode))
      .Str(FieldText(exRecord, ex::kDirtGoingCode));
  return line;
}

std::vector<std::string> RunHorseListAndSample(prep::StepContext& context, const ExpandedState&) {
  platform::Drive& drive = context.drive;
  std::vector<std::string> items;
  // Horses that cannot name a file of their own are passed over and named
  // at the end, after whatever else ended the step.
  prep::FailureLog passedOver(drive);
  prep::NameClaims usable(passedOver, "この馬は一覧と基準タイムに入っていません", files::ExFileName);
  auto stop = [&](const std::string& why) {
    context.Fail(why);
    passedOver.Report(context);
    return items;
  };
  // The sample is emptied first, so a step that ends early leaves the lines
  // written so far. One stream holds what a reopening per line would write.
  auto sample = platform::TextWriter::Create(drive, DosPath(files::kStandardTimeSample));
  if (!sample) return stop(sample.why());
  const DosPath listPath(files::kActiveHorseList);
  const formats::StepIdList horses = formats::ReadStepIdList(drive, listPath);
  if (!drive.Exists(listPath) || !horses.readable) {
    (void)sample->Close();
    return stop(horses.readable ? platform::ReadFailed(listPath.Spelling(), platform::SystemReason(ENOENT))
                                : horses.problem.why());
  }
  std::string record;
  for (const std::string& id : horses.ids) {
    if (!usable(id)) continue;
    items.push_back(files::ExFileName(id));
    auto file = RecordFile::OpenToRead(drive, DosPath(files::kExFolderDoubled, files::ExFileName(id)), ex::kLength);
    if (!file) {
      (void)sample->Close();
      return stop(file.why());
    }
    const std::int64_t n = platform::WholeRecordCount(file->SizeBytes(), ex::kLength);
    for (std::int64_t r = 1; r <= n; ++r) {
      if (platform::Status s = file->Read(r, record); !s) {
        (void)sample->Close();
        return stop(s.why());
      }
      if (auto line = StandardTimeSample(record)) {
        if (platform::Status s = sample->WriteLine(*line); !s) return stop(s.why());
      }
    }
    (void)file->Close();
  }
  if (platform::Status s = sample->Close(); !s) return stop(s.why());
  context.SetStatus("終わり");
  // A list its writer left short is used as it is, and said at the end.
  if (!horses.problem) passedOver.Note(horses.problem);
  passedOver.Report(context);
  return items;
}

}  // namespace kvl::expanded
