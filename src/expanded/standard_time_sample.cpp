#include "expanded/standard_time_sample.h"

#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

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

namespace {

// What one horse's turn holds: whether its id may name a file (settled in
// list order), and its sample lines, or what failed, when its file was read
// beside the others' work. A missing file is left to the horse's turn,
// which creates it as one thread would.
struct SampleWork {
  const std::string* id = nullptr;
  bool usable = false;
  bool read = false;
  std::optional<std::string> failed;
  std::vector<platform::ListLine> lines;
  prep::FailureLog passedOver;
};

DosPath ExPath(const std::string& id) { return DosPath(files::kExFolderDoubled, files::ExFileName(id)); }

// The sample lines of the file's whole records, or why it could not be read.
void ReadSampleLines(platform::Result<RecordFile> file, SampleWork& horse) {
  horse.read = true;
  if (!file) {
    horse.failed = file.why();
    return;
  }
  thread_local std::string record;
  const std::int64_t n = platform::WholeRecordCount(file->SizeBytes(), ex::kLength);
  for (std::int64_t r = 1; r <= n; ++r) {
    if (platform::Status s = file->Read(r, record); !s) {
      horse.failed = s.why();
      return;
    }
    if (auto line = StandardTimeSample(record)) horse.lines.push_back(std::move(*line));
  }
  (void)file->Close();
}

}  // namespace

std::vector<std::string> RunHorseListAndSample(prep::StepContext& context, const ExpandedState&) {
  platform::Drive& drive = context.drive;
  std::vector<std::string> items;
  // Horses that cannot name a file of their own are passed over and named
  // at the end, after whatever else ended the step.
  prep::FailureLog passedOver(drive);
  SampleWork* claiming = nullptr;
  prep::NameClaims usable([&claiming](const platform::Status& s) { claiming->passedOver.Note(s); },
                          "この馬は一覧と基準タイムに入っていません", files::ExFileName);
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
  // The step ends at its first failure: the files are read on the pool,
  // the lines written and the failures met in list order.
  std::optional<std::string> failed;
  const bool oneThread = context.pool().threads() < 2;
  context.Total(horses.ids.size());
  // A horse's file is small: a worker takes many at once.
  context.pool().ForEachEntityInRuns(prep::EntityWork<SampleWork>{
      .prepare =
          [&](std::size_t i, SampleWork& horse) {
            if (i >= horses.ids.size()) return false;
            horse.id = &horses.ids[i];
            claiming = &horse;
            horse.usable = usable(*horse.id);
            return true;
          },
      .work =
          [&](SampleWork& horse) {
            // On one thread the work runs at the horse's turn.
            if (horse.usable && (oneThread || drive.Exists(ExPath(*horse.id))))
              ReadSampleLines(RecordFile::OpenToRead(drive, ExPath(*horse.id), ex::kLength), horse);
          },
      .finish =
          [&](std::size_t, SampleWork& horse) {
            passedOver.Take(horse.passedOver);
            if (!horse.usable) return true;
            items.push_back(files::ExFileName(*horse.id));
            // A missing file is created empty, as opening a record file does.
            if (!horse.read) ReadSampleLines(RecordFile::OpenToRead(drive, ExPath(*horse.id), ex::kLength), horse);
            // The lines of the records before one that could not be read
            // are written first, as they were read.
            for (const platform::ListLine& line : horse.lines)
              if (platform::Status s = sample->WriteLine(line); !s) {
                failed = s.why();
                return false;
              }
            if (horse.failed) {
              failed = std::move(horse.failed);
              return false;
            }
            return true;
          }},
      prep::TaskPool::kSmallFileRun);
  if (failed) {
    (void)sample->Close();
    return stop(*failed);
  }
  if (platform::Status s = sample->Close(); !s) return stop(s.why());
  context.SetStatus("終わり");
  // A list its writer left short is used as it is, and said at the end.
  if (!horses.problem) passedOver.Note(horses.problem);
  passedOver.Report(context);
  return items;
}

}  // namespace kvl::expanded
