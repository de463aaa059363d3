#include "expanded/expanded_build.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "formats/ex_record.h"
#include "formats/files.h"
#include "formats/id_list.h"
#include "platform/record_file.h"
#include "platform/sjis.h"
#include "platform/text_file.h"
#include "prep/failure_log.h"
#include "prep/name_claims.h"
#include "records/se.h"

namespace kvl::expanded {

namespace files = formats::files;

namespace ex = formats::ex;

using platform::DosPath;
using platform::Drive;
using platform::RecordFile;
using records::Field;

namespace {

namespace se = records::se;

struct Copy {
  Field from;
  Field to;
};

// The entry's fields, each into an expanded field of its own width.
constexpr auto kEntryCopies = std::to_array<Copy>({
    {se::kRecordId, ex::kRecordId},
    {se::kRaceId, ex::kRaceId},
    {se::kBracketNumber, ex::kBracketNumber},
    {se::kHorseNumber, ex::kHorseNumber},
    {se::kHorseId, ex::kHorseId},
    {se::kHorseName, ex::kHorseName},
    {se::kHorseSymbolCode, ex::kHorseSymbolCode},
    {se::kSexCode, ex::kSexCode},
    {se::kBreedCode, ex::kBreedCode},
    {se::kCoatColorCode, ex::kCoatColorCode},
    {se::kEastWestCode, ex::kEastWestCode},
    {se::kTrainerCode, ex::kTrainerCode},
    {se::kOwnerCode, ex::kOwnerCode},
    {se::kRacingColours, ex::kRacingColours},
    {se::kWeightCarried, ex::kWeightCarried},
    {se::kWeightCarriedBefore, ex::kWeightCarriedBefore},
    {se::kBlinkerCode, ex::kBlinkerCode},
    {se::kReservedAfterBlinker, ex::kReservedAfterBlinker},
    {se::kJockeyCode, ex::kJockeyCode},
    {se::kRideAndResult, ex::kRideAndResult},
    {se::kTimeDifference, ex::kTimeDifference},
    {se::kRecordEnd, ex::kRecordEnd},
});

struct ColumnCopy {
  int column;
  Field to;
};

constexpr auto kHorseCopies = std::to_array<ColumnCopy>({
    {horse_table::kBirthDate, ex::kBirthDate},
    {horse_table::kBreederCode, ex::kBreederCode},
    {horse_table::kBirthplace, ex::kBirthplace},
    {horse_table::kInvitedRegion, ex::kInvitedRegion},
    {horse_table::kFoalOrder, ex::kFoalOrder},
});

// Which pedigree number of the horse's row fills which block; block 2 has
// none.
constexpr auto kBlockSources = std::to_array<ColumnCopy>({
    {horse_table::kSire, ex::PedigreeBlock(0)},
    {horse_table::kDam, ex::PedigreeBlock(1)},
    {horse_table::kPedigree5, ex::PedigreeBlock(3)},
    {horse_table::kPedigree13, ex::PedigreeBlock(5)},
    {horse_table::kPedigree2, ex::PedigreeBlock(4)},
    {horse_table::kPedigree3, ex::PedigreeBlock(6)},
});

constexpr auto kJockeyCopies = std::to_array<ColumnCopy>({
    {jockey_table::kJockeyBirthDate, ex::kJockeyBirthDate},
    {jockey_table::kJockeyInvitedRegion, ex::kJockeyInvitedRegion},
    {jockey_table::kJockeySexCode, ex::kJockeySexCode},
    {jockey_table::kRidingQualificationCode, ex::kRidingQualificationCode},
});

constexpr std::array<Field, 7> kSaleFields = {ex::kSaleCode,     ex::kSaleOrganiser, ex::kSaleName, ex::kSaleStartDate,
                                              ex::kSaleEndDate, ex::kSaleAge,       ex::kSalePrice};

constexpr bool WidthsAgree() {
  for (const Copy& c : kEntryCopies)
    if (c.from.width != c.to.width) return false;
  for (const ColumnCopy& c : kHorseCopies)
    if (horse_table::kSources[static_cast<std::size_t>(c.column)].width != c.to.width) return false;
  for (const ColumnCopy& c : kJockeyCopies)
    if (jockey_table::kSources[static_cast<std::size_t>(c.column)].width != c.to.width) return false;
  for (const ColumnCopy& c : kBlockSources)
    if (horse_table::kSources[static_cast<std::size_t>(c.column)].width != ex::kInBlockBreedingNumber.width) return false;
  return true;
}
static_assert(WidthsAgree());

// Left-aligned, blank-padded, cut at the field's width.
void Put(char* record, Field f, std::string_view text) {
  char* out = record + f.offset;
  const auto width = static_cast<std::size_t>(f.width);
  const std::size_t n = std::min(width, text.size());
  if (n) std::memcpy(out, text.data(), n);
  std::memset(out + n, ' ', width - n);
}

void CopyField(char* record, std::string_view from, const Copy& c) {
  std::memcpy(record + c.to.offset, from.data() + c.from.offset, static_cast<std::size_t>(c.to.width));
}

struct Tables {
  ReferenceTable horses{horse_table::kSources};
  ReferenceTable breeding{breeding_table::kSources};
  ReferenceTable jockeys{jockey_table::kSources};
  ReferenceTable races{race_table::kSources};
};

// The fields that every record of one horse shares: its own, its pedigree
// blocks and its sale, on a record whose other bytes are still NUL. Spare
// and block 2 stay NUL: nothing fills them.
std::string HorseTemplate(const Tables& t, const MarketPriceTable& market, std::string_view horseId) {
  static const std::string kUnknown = platform::Sjis("不明");
  std::string record(static_cast<std::size_t>(ex::kLength), '\0');
  char* r = record.data();

  // A horse without a row gets blanks, never the previous horse's values.
  const std::int64_t k = t.horses.LastRowOf(horseId);
  for (const ColumnCopy& c : kHorseCopies) Put(r, c.to, t.horses.Text(k, c.column));
  for (const ColumnCopy& b : kBlockSources) {
    const Field block = b.to;
    const Field number{block.offset + ex::kInBlockBreedingNumber.offset, ex::kInBlockBreedingNumber.width};
    const Field year{block.offset + ex::kInBlockBirthYear.offset, ex::kInBlockBirthYear.width};
    const Field place{block.offset + ex::kInBlockBirthplace.offset, ex::kInBlockBirthplace.width};
    if (k == 0) {
      Put(r, block, "");
      continue;
    }
    const std::int64_t v = t.breeding.LastRowOf(t.horses.Text(k, b.column));
    if (v == 0) {
      Put(r, number, "00000000");
      Put(r, year, "0000");
      Put(r, place, kUnknown);
    } else {
      Put(r, number, t.breeding.Text(v, breeding_table::kBreedingNumber));
      Put(r, year, t.breeding.Text(v, breeding_table::kBirthYear));
      Put(r, place, t.breeding.Text(v, breeding_table::kBirthplace));
    }
  }

  const std::int64_t sale = market.LastRowOf(horseId);
  if (sale == 0) {
    const std::array<std::string_view, 7> defaults = {"", kUnknown, kUnknown, kUnknown, kUnknown, "", ""};
    for (std::size_t i = 0; i < kSaleFields.size(); ++i) Put(r, kSaleFields[i], defaults[i]);
  } else {
    const MarketRow& row = market.Row(sale);
    for (std::size_t i = 0; i < kSaleFields.size(); ++i) Put(r, kSaleFields[i], row.sale[i]);
  }
  return record;
}

// The race and jockey fields of one entry, blank when its race is missing,
// never the previous entry's.
void PutRace(char* record, const Tables& t, std::string_view entry) {
  const std::int64_t k = t.races.LastRowOf(RaceKeyOfEntry(entry));
  if (k == 0) {
    for (std::size_t c = 1; c < race_table::kColumns.size(); ++c) Put(record, race_table::kColumns[c].target, "");
  } else {
    // Every column has its field's width: a plain copy, once per entry.
    const char* row = t.races.RowBytes(k).data();
    for (std::size_t c = 1; c < race_table::kColumns.size(); ++c) {
      const Field to = race_table::kColumns[c].target;
      std::memcpy(record + to.offset, row + t.races.Offset(static_cast<int>(c)), static_cast<std::size_t>(to.width));
    }
  }
  const std::int64_t v = k == 0 ? 0 : t.jockeys.LastRowOf(entry.substr(static_cast<std::size_t>(se::kJockeyCode.offset),
                                                                       static_cast<std::size_t>(se::kJockeyCode.width)));
  for (const ColumnCopy& c : kJockeyCopies) Put(record, c.to, t.jockeys.Text(v, c.column));
}

bool IsCentralCourse(std::string_view entry) {
  const std::string_view course = entry.substr(static_cast<std::size_t>(se::kRacecourseCode.offset),
                                               static_cast<std::size_t>(se::kRacecourseCode.width));
  return course >= "01" && course <= "10";
}

// What one horse's work holds: whether its id may name its files, settled
// in list order, and what its work left for the step's log.
struct HorseWork {
  const std::string* id = nullptr;
  bool usable = false;
  // Listed before: its files are those of the earlier entity, so it is
  // worked at its turn, after that one.
  bool repeat = false;
  bool expanded = false;  // its entries read and looked up
  prep::FailureLog failures;
};

// Rewrites one horse's file in place: one record per whole entry, in one
// write, the file cut after it. Runs beside other horses' work: it reads
// only the tables and writes only this horse's files.
void ExpandHorse(Drive& drive, const ExpandedState& state, const Tables& t, HorseWork& horse) {
  // Each thread's buffers serve horse after horse.
  thread_local std::string entries, out, record;
  const std::string& horseId = *horse.id;
  prep::FailureLog& failures = horse.failures;
  const DosPath exPath(files::kExFolderDoubled, files::ExFileName(horseId));
  // Not deleted first: deleting waits on the pages just written, and a new
  // file costs its blocks anew.
  auto exFile = platform::TextWriter::Create(drive, exPath);
  if (!exFile) {
    failures.Note(exFile.status(), files::kExFolder);
    return;
  }
  // A missing entry file is created empty, as it always was.
  auto seFile =
      RecordFile::OpenToRead(drive, DosPath(files::kHorseEntryFolderDoubled, files::IdFileName(horseId)), se::kLength);
  if (!seFile) {
    failures.Note(seFile.status(), files::kHorseEntryFolderDoubled);
    failures.Note(exFile->Close(), files::kExFolder);
    return;
  }

  // Whole entries only; one that cannot be read ends the horse's file there.
  const std::int64_t whole = platform::WholeRecordCount(seFile->SizeBytes(), se::kLength);
  const auto length = static_cast<std::size_t>(se::kLength);
  entries.clear();
  std::int64_t count = 0;
  for (; count < whole; ++count) {
    if (platform::Status s = seFile->Read(count + 1, record); !s) {
      failures.Note(s, files::kHorseEntryFolderDoubled);
      break;
    }
    entries.append(record);
  }
  (void)seFile->Close();
  if (count == 0) {
    failures.Note(exFile->Close(), files::kExFolder);
    return;
  }
  auto entry = [&](std::int64_t j) {
    return std::string_view(entries).substr(static_cast<std::size_t>(j - 1) * length, length);
  };

  // The horse and its sale are looked up by the first entry run on a
  // central racecourse, else by the last entry.
  std::int64_t chosen = count;
  for (std::int64_t j = 1; j <= count; ++j)
    if (IsCentralCourse(entry(j))) {
      chosen = j;
      break;
    }
  const std::string_view lookupId = entry(chosen).substr(static_cast<std::size_t>(se::kHorseId.offset),
                                                         static_cast<std::size_t>(se::kHorseId.width));
  const std::string shared = HorseTemplate(t, state.marketPrices, lookupId);
  horse.expanded = true;

  // Each record is built in place in the file's bytes.
  out.clear();
  for (std::int64_t j = 1; j <= count; ++j) {
    const std::string_view e = entry(j);
    const std::size_t at = out.size();
    out.append(shared);
    char* rec = out.data() + at;
    for (const Copy& c : kEntryCopies) CopyField(rec, e, c);
    PutRace(rec, t, e);
  }
  failures.Note(exFile->Write(out), files::kExFolder);
  failures.Note(exFile->Close(), files::kExFolder);
}

// The expanded files not there yet, made empty one after the other before
// the horses are worked on side by side: the system makes the files of one
// folder one at a time, and threads that wait on each other to make them
// take longer than one thread making them in a row (on one thread each file
// is made by its own writer). What cannot be made is said when the horse's
// own work fails to make it.
void MakeMissingFiles(Drive& drive, const std::vector<std::string>& ids) {
  prep::NameClaims usable([](const platform::Status&) {}, "");
  for (const std::string& id : ids) {
    if (!usable(id)) continue;
    const DosPath exPath(files::kExFolderDoubled, files::ExFileName(id));
    if (drive.Exists(exPath)) continue;
    if (auto made = drive.OpenOrCreate(exPath, O_WRONLY | O_CLOEXEC | O_NOFOLLOW); made && made->fd >= 0)
      ::close(made->fd);
  }
}

}  // namespace

void RunExpandedBuild(prep::StepContext& context, const ExpandedState& state) {
  Drive& drive = context.drive;
  prep::FailureLog failures(drive);
  formats::StepIdList horses = formats::ReadStepIdList(drive, DosPath(files::kHorseList));
  failures.Note(horses.problem);

  // A table that cannot be loaded would blank its fields in every record:
  // no expanded file is touched then.
  Tables t;
  FoalOrders foalOrders(drive);
  // The four tables are read side by side; what failed is said in this order.
  struct Load {
    ReferenceTable* table;
    std::function<platform::Result<ReferenceTable>()> read;
    std::optional<platform::Result<ReferenceTable>> result;
  };
  std::array<Load, 4> loads = {{
      {&t.horses, [&] { return LoadHorseTable(drive, foalOrders); }, {}},
      {&t.breeding, [&] { return LoadBreedingTable(drive); }, {}},
      {&t.jockeys, [&] { return LoadJockeyTable(drive); }, {}},
      {&t.races, [&] { return LoadRaceTable(drive); }, {}},
  }};
  bool loaded = true;
  context.pool().ForEachEntity(prep::EntityWork<Load*>{
      .prepare =
          [&](std::size_t i, Load*& load) {
            if (i >= loads.size()) return false;
            load = &loads[i];
            return true;
          },
      .work = [](Load*& load) { load->result.emplace(load->read()); },
      .finish =
          [&](std::size_t, Load*& load) {
            failures.Note(load->result->status());
            if (*load->result) {
              *load->table = std::move(**load->result);
            } else {
              loaded = false;
            }
            return true;
          }});
  if (!loaded) {
    context.SetStatus("終わり");
    context.NameMissingFolders();
    failures.Report(context.host, "拡張ファイルは書かれていません");
    return;
  }

  // Each horse's file is emptied as its turn comes rather than all at the
  // start: no other step runs meanwhile, so the files end the same.
  for (const platform::Status& s : foalOrders.failures()) failures.Note(s, files::kDamFolder);
  if (context.pool().threads() > 1) MakeMissingFiles(drive, horses.ids);
  // A horse whose file name differs only in letter case from that of a horse
  // before it would write and read the other horse's files. The claims are
  // settled in list order, each noted in its horse's log.
  HorseWork* claiming = nullptr;
  prep::NameClaims usable([&claiming](const platform::Status& s) { claiming->failures.Note(s); },
                          "この馬の拡張ファイルは書かれていません");
  std::unordered_set<std::string_view> listed;
  context.pool().ForEachEntity(prep::EntityWork<HorseWork>{
      .prepare =
          [&](std::size_t i, HorseWork& horse) {
            if (i >= horses.ids.size()) return false;
            horse.id = &horses.ids[i];
            claiming = &horse;
            horse.usable = usable(*horse.id);
            horse.repeat = !listed.insert(*horse.id).second;
            return true;
          },
      .work =
          [&](HorseWork& horse) {
            if (horse.usable && !horse.repeat) ExpandHorse(drive, state, t, horse);
          },
      .finish =
          [&](std::size_t, HorseWork& horse) {
            if (horse.usable && horse.repeat) ExpandHorse(drive, state, t, horse);
            failures.Take(horse.failures);
            // Once per horse with entries, as on one thread.
            if (horse.expanded) context.LetWindowSystemWork();
            return true;
          }});
  context.SetStatus("終わり");

  context.NameMissingFolders();
  failures.Report(context.host);
}

}  // namespace kvl::expanded
