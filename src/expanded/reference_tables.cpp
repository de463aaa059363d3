/*
 * Loads the reference inputs into memory and indexes them by key, so that the build can join them
 * to each entry without searching files. Load cuts every fixed-length record into a row of
 * fixed-width columns, and columns with a negative offset are computed by a callback instead of
 * copied. Column 0 is the key, and when a key repeats, the last row wins. Row numbers start at 1;
 * 0 means not found, and Text gives an empty view for it, which the build writes as blanks. The
 * market prices come from text lines but follow the same last-row rule.
 */
#include "expanded/reference_tables.h"

#include <initializer_list>

#include "formats/files.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "platform/text_file.h"
#include "records/fields.h"
#include "records/hs.h"
#include "records/se.h"
#include "records/sk.h"

namespace kvl::expanded {

namespace files = formats::files;

using platform::DosPath;
using platform::Drive;
using platform::RecordFile;
using records::Field;
using records::FieldText;

namespace {

std::string Join(std::string_view record, std::initializer_list<Field> fields) {
  std::string out;
  for (Field f : fields) out.append(FieldText(record, f));
  return out;
}

// How many records a table takes from a file that may end in a part of one.
enum class Rows { kWholePart, kNearest };

using ComputeColumn = std::function<void(std::string_view record, std::size_t column, std::string& row)>;

// Any source with a negative offset needs a compute callback, since calling an empty std::function
// throws. A failed read returns the failure and drops the rows gathered so far, so callers never
// get a partly filled table.
platform::Result<ReferenceTable> Load(Drive& drive, std::string_view path, int length,
                                      std::span<const Field> sources, Rows rule, const ComputeColumn& compute = {}) {
  ReferenceTable table(sources);
  auto file = RecordFile::OpenToRead(drive, DosPath(path), length);
  if (!file) return file.status();
  const std::int64_t n =
      rule == Rows::kWholePart ? platform::WholeRecordCount(file->SizeBytes(), length) : file->Count();
  // A row and its key in the index.
  if (platform::Status fits = platform::CheckTableSize(
          n, platform::TableLimit(2 * static_cast<std::int64_t>(table.rowWidth()) + 64), DosPath(path).Spelling());
      !fits)
    return fits;
  std::string record, row;
  row.reserve(static_cast<std::size_t>(table.rowWidth()));
  for (std::int64_t i = 1; i <= n; ++i) {
    if (platform::Status read = file->Read(i, record); !read) return read;
    row.clear();
    for (std::size_t c = 0; c < sources.size(); ++c) {
      const Field f = sources[c];
      const std::size_t at = row.size();
      if (f.offset < 0) {
        compute(record, c, row);
      } else {
        row.append(FieldText(record, f));
      }
      // Pads or cuts the column to its exact width, whatever was appended. Later columns would
      // shift without it; an empty foal order, for instance, becomes blanks.
      row.resize(at + static_cast<std::size_t>(f.width), ' ');
    }
    table.Add(row);
  }
  (void)file->Close();
  return table;
}

}  // namespace

// Offsets are running sums of the widths: widths 10, 8 and 2 give offsets 0, 10 and 18 and a row
// width of 20.
ReferenceTable::ReferenceTable(std::span<const Field> columns) {
  for (Field f : columns) {
    offsets_.push_back(rowWidth_);
    widths_.push_back(f.width);
    rowWidth_ += f.width;
  }
}

// With a row width of 20, the column at offset 10 of row 3 starts at byte 2 * 20 + 10 = 50. The
// view points into bytes_, so a later Add can invalidate it.
std::string_view ReferenceTable::Text(std::int64_t row, int col) const {
  if (row < 1 || row > count_ || col < 0 || col >= columns()) return {};
  const auto c = static_cast<std::size_t>(col);
  return std::string_view(bytes_).substr(static_cast<std::size_t>((row - 1) * rowWidth_ + offsets_[c]),
                                         static_cast<std::size_t>(widths_[c]));
}

// The key is compared exactly with the full width of column 0, padding included.
std::int64_t ReferenceTable::LastRowOf(std::string_view key) const {
  const auto it = last_.find(key);
  return it == last_.end() ? 0 : it->second;
}

void ReferenceTable::Add(std::string_view row) {
  bytes_.append(row.substr(0, static_cast<std::size_t>(rowWidth_)));
  // Fills a short row with blanks, which keeps the row arithmetic in Text valid.
  bytes_.resize(static_cast<std::size_t>((count_ + 1) * rowWidth_), ' ');
  // Counted before the key is read, because Text rejects a row beyond count_. An earlier row with
  // the same key stays in bytes_, but the index no longer leads to it.
  ++count_;
  last_.insert_or_assign(std::string(Text(count_, 0)), count_);
}

// Must join the same fields in the same order as RaceKeyOfEntry, or no entry finds its race.
// Course 05, year 2019, month and day 0106 and race 11 give 052019010611.
std::string RaceKeyOfRace(std::string_view raRecord) {
  namespace ra = records::ra;
  return Join(raRecord, {ra::kRacecourseCode, ra::kRaceYear, ra::kRaceMonthDay, ra::kRaceNumber});
}

std::string RaceKeyOfEntry(std::string_view seRecord) {
  namespace se = records::se;
  return Join(seRecord, {se::kRacecourseCode, se::kRaceYear, se::kRaceMonthDay, se::kRaceNumber});
}

// Gives the horse's position in its dam's file as two digits. Each dam's result is kept, failures
// included, so her file is opened once however many foals ask. The cache changes without a lock,
// so one object must not serve several threads at once.
std::string FoalOrders::Of(std::string_view damNumber, std::string_view horseId) {
  auto it = dams_.find(damNumber);
  // A dam that cannot name its own file gives no order.
  if (it == dams_.end() && !usable_(damNumber)) it = dams_.emplace(std::string(damNumber), Dam{}).first;
  if (it == dams_.end()) {
    Dam dam;
    // The dam's number is data: only a safe file name is opened.
    auto file =
        RecordFile::OpenToRead(drive_, DosPath(files::kDamFolder, files::IdFileName(damNumber)), records::sk::kLength);
    if (file) {
      dam.readable = true;
      std::string record;
      for (std::int64_t i = 1; i <= file->Count(); ++i) {
        // Positions from a half-read file could be outdated by a later record, so the dam is given
        // up as a whole.
        if (platform::Status s = file->Read(i, record); !s) {
          failures_.push_back(s);
          dam.readable = false;
          dam.lastRecord.clear();
          break;
        }
        // A horse recorded twice keeps its later position.
        dam.lastRecord.insert_or_assign(std::string(FieldText(record, records::sk::kHorseId)), i);
      }
      (void)file->Close();
    } else {
      failures_.push_back(file.status());
    }
    it = dams_.emplace(std::string(damNumber), std::move(dam)).first;
  }
  const Dam& dam = it->second;
  // An unreadable dam gives empty text, while a readable one that doesn't list the horse gives
  // "00".
  if (!dam.readable) return {};
  const auto found = dam.lastRecord.find(horseId);
  const std::int64_t position = found == dam.lastRecord.end() ? 0 : found->second;
  // Adding 100 keeps the leading zero: position 3 becomes 103 and then "03", position 12 becomes
  // 112 and then "12".
  const std::string text = platform::DecimalText(position + 100);
  return text.substr(text.size() - 2);
}

platform::Result<ReferenceTable> LoadHorseTable(Drive& drive, FoalOrders& foalOrders) {
  namespace um = records::um;
  // The callback ignores the column index, so it would put the foal order into every computed
  // column of the sources.
  return Load(drive, files::kHorseInput, um::kLength, horse_table::kSources, Rows::kWholePart,
              [&](std::string_view record, std::size_t, std::string& row) {
                row.append(foalOrders.Of(FieldText(record, um::PedigreeNumber(1)), FieldText(record, um::kHorseId)));
              });
}

platform::Result<ReferenceTable> LoadBreedingTable(Drive& drive) {
  return Load(drive, files::kBreedingInput, records::hn::kLength, breeding_table::kSources, Rows::kWholePart);
}

platform::Result<ReferenceTable> LoadJockeyTable(Drive& drive) {
  return Load(drive, files::kJockeyInput, records::ks::kLength, jockey_table::kSources, Rows::kNearest);
}

platform::Result<ReferenceTable> LoadRaceTable(Drive& drive) {
  // The computed race key has to be column 0, the one Add indexes; the build copies a race's
  // fields from column 1 on.
  return Load(drive, files::kRaceInput, records::ra::kLength, race_table::kSources, Rows::kNearest,
              [](std::string_view record, std::size_t, std::string& row) { row.append(RaceKeyOfRace(record)); });
}

std::int64_t MarketPriceTable::LastRowOf(std::string_view horseId) const {
  const auto it = last_.find(horseId);
  return it == last_.end() ? 0 : it->second;
}

void MarketPriceTable::Add(MarketRow row) {
  // Copied before the row is moved away, as the index needs it afterwards.
  std::string key = row.horseId;
  rows_.push_back(std::move(row));
  last_.insert_or_assign(std::move(key), count());
}

MarketRow CutMarketLine(std::string_view line) {
  namespace hs = records::hs;
  records::FieldList f;
  records::CutHsRecord(line, f);
  // Joins three neighbouring fields into one date: "2019", "07" and "08" become "20190708".
  auto date = [&](std::size_t first) {
    return std::string(f[first]) + std::string(f[first + 1]) + std::string(f[first + 2]);
  };
  MarketRow row;
  row.horseId = f[hs::kHorseIdField];
  // The order has to match kSaleFields in the build, which pairs the two lists by index alone.
  row.sale = {std::string(f[hs::kSaleCodeField]), std::string(f[hs::kSaleOrganiserField]),
              std::string(f[hs::kSaleNameField]),  date(hs::kSaleStartDateField),
              date(hs::kSaleEndDateField),         std::string(f[hs::kSaleAgeField]),
              std::string(f[hs::kSalePriceField])};
  return row;
}

platform::Result<MarketPriceTable> LoadMarketPriceTable(Drive& drive) {
  MarketPriceTable table;
  // A missing input gives an empty table as a success; failing to open an existing one is returned
  // as an error.
  if (!drive.Exists(DosPath(files::kMarketInput))) return table;
  auto reader = platform::LineReader::Open(drive, DosPath(files::kMarketInput));
  if (!reader) return reader.status();
  while (auto line = reader->Next()) table.Add(CutMarketLine(*line));
  return table;
}

}  // namespace kvl::expanded
