// The tables "計算" joins each entry with: the horse, breeding-horse, jockey
// and race tables it loads at its start from the inputs prepared outside,
// the market-price table the form loads when it opens, and the foal order
// from the dam's offspring file. A look-up gives the last row holding its
// key, which is what a scan of the whole table keeping the last match gives.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/ex_record.h"
#include "platform/drive.h"
#include "platform/status.h"
#include "prep/name_claims.h"
#include "records/hn.h"
#include "records/ks.h"
#include "records/layout.h"
#include "records/ra.h"
#include "records/um.h"

namespace kvl::expanded {

namespace ex = formats::ex;

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using LastRowIndex = std::unordered_map<std::string, std::int64_t, TextHash, std::equal_to<>>;

// Where a column's text comes from: a field of the input record, or, for an
// offset of -1, a text of that width that the loader computes.
constexpr records::Field Computed(int width) { return records::Field{-1, width}; }

// Rows of fixed-width texts from row 1, packed, and for each key (column 0)
// the last row that holds it.
class ReferenceTable {
 public:
  explicit ReferenceTable(std::span<const records::Field> columns);

  std::int64_t count() const { return count_; }
  int columns() const { return static_cast<int>(offsets_.size()); }
  // Column `col` of row `row`, at its full width; row 0 and rows past the
  // count hold nothing.
  std::string_view Text(std::int64_t row, int col) const;
  // The last row whose key is `key`; 0 when no row has it.
  std::int64_t LastRowOf(std::string_view key) const;

  // Row `row` (from 1) whole, and where column `col` begins in it.
  std::string_view RowBytes(std::int64_t row) const {
    return std::string_view(bytes_).substr(static_cast<std::size_t>((row - 1) * rowWidth_), static_cast<std::size_t>(rowWidth_));
  }
  int Offset(int col) const { return offsets_[static_cast<std::size_t>(col)]; }

  // Appends a row: the texts of every column at their widths, in order.
  void Add(std::string_view row);
  int rowWidth() const { return rowWidth_; }

 private:
  std::vector<int> offsets_, widths_;
  int rowWidth_ = 0;
  std::int64_t count_ = 0;
  std::string bytes_;
  LastRowIndex last_;
};

// HorseTable: the horse's own fields, its foal order and six pedigree
// numbers, from "UMOPTION1NNEW.dat".
namespace horse_table {
enum Column : int {
  kHorseId,
  kBirthDate,  // year, month and day joined
  kSire,       // pedigree entry 0
  kDam,        // entry 1
  kPedigree5,
  kBreederCode,
  kBirthplace,
  kInvitedRegion,
  kFoalOrder,
  kPedigree13,
  kPedigree2,
  kPedigree3,
};
inline constexpr std::array<records::Field, 12> kSources = {
    records::um::kHorseId,          records::um::kBirthDate,        records::um::PedigreeNumber(0),
    records::um::PedigreeNumber(1), records::um::PedigreeNumber(5), records::um::kBreederCode,
    records::um::kBirthplace,       records::um::kInvitedRegion,    Computed(ex::kFoalOrder.width),
    records::um::PedigreeNumber(13), records::um::PedigreeNumber(2), records::um::PedigreeNumber(3),
};
}  // namespace horse_table

// BreedingTable, from "HNOPTION1NNEW.dat".
namespace breeding_table {
enum Column : int { kBreedingNumber, kBirthYear, kBirthplace };
inline constexpr std::array<records::Field, 3> kSources = {records::hn::kBreedingNumber, records::hn::kBirthYear,
                                                           records::hn::kBirthplace};
}  // namespace breeding_table

// JockeyTable, from "KSOPTION1NNEW.dat".
namespace jockey_table {
enum Column : int { kJockeyCode, kJockeyBirthDate, kJockeyInvitedRegion, kJockeySexCode, kRidingQualificationCode };
inline constexpr std::array<records::Field, 5> kSources = {
    records::ks::kJockeyCode, records::ks::kJockeyBirthDate, records::ks::kJockeyInvitedRegion,
    records::ks::kJockeySexCode, records::ks::kRidingQualificationCode};
}  // namespace jockey_table

// RaceTable, from "RAOPTION1NNEW.dat": column 0 the race key, columns 1-87
// race fields, each with the expanded-record field it fills.
namespace race_table {
struct RaceColumn {
  records::Field source;
  records::Field target;
};

inline constexpr std::array<RaceColumn, 88> MakeColumns() {
  namespace ra = records::ra;
  std::array<RaceColumn, 88> c{};
  std::size_t at = 0;
  auto add = [&](records::Field source, records::Field target) { c[at++] = RaceColumn{source, target}; };
  add(Computed(12), {});
  add(ra::kGradeCode, ex::kGradeCode);
  add(ra::kGradeCodeBefore, ex::kGradeCodeBefore);
  add(ra::kRaceTypeCode, ex::kRaceTypeCode);
  add(ra::kRaceSymbolCode, ex::kRaceSymbolCode);
  add(ra::kWeightRuleCode, ex::kWeightRuleCode);
  for (int k = 0; k < 5; ++k) add(ra::AgeConditionCode(k), ex::AgeConditionCode(k));
  add(ra::kDistance, ex::kDistance);
  add(ra::kDistanceBefore, ex::kDistanceBefore);
  add(ra::kTrackCode, ex::kTrackCode);
  add(ra::kTrackCodeBefore, ex::kTrackCodeBefore);
  add(ra::kCourseKind, ex::kCourseKind);
  add(ra::kCourseKindBefore, ex::kCourseKindBefore);
  for (int k = 0; k < 7; ++k) add(ra::PrizeMoney(k), ex::PrizeMoney(k));
  for (int k = 0; k < 5; ++k) add(ra::PrizeMoneyBefore(k), ex::PrizeMoneyBefore(k));
  for (int k = 0; k < 5; ++k) add(ra::AddedMoney(k), ex::AddedMoney(k));
  for (int k = 0; k < 3; ++k) add(ra::AddedMoneyBefore(k), ex::AddedMoneyBefore(k));
  add(ra::kPostTime, ex::kPostTime);
  add(ra::kPostTimeBefore, ex::kPostTimeBefore);
  add(ra::kRegisteredCount, ex::kRegisteredCount);
  add(ra::kStarterCount, ex::kStarterCount);
  add(ra::kFinisherCount, ex::kFinisherCount);
  add(ra::kWeatherCode, ex::kWeatherCode);
  add(ra::kTurfGoingCode, ex::kTurfGoingCode);
  add(ra::kDirtGoingCode, ex::kDirtGoingCode);
  for (int k = 0; k < 25; ++k) add(ra::LapTime(k), ex::LapTime(k));
  add(ra::kJumpMileTime, ex::kJumpMileTime);
  add(ra::kRaceFirst3FurlongTime, ex::kRaceFirst3FurlongTime);
  add(ra::kRaceFirst4FurlongTime, ex::kRaceFirst4FurlongTime);
  add(ra::kRaceLast3FurlongTime, ex::kRaceLast3FurlongTime);
  add(ra::kRaceLast4FurlongTime, ex::kRaceLast4FurlongTime);
  for (int k = 0; k < 4; ++k) add(ra::CornerLapCount(k), ex::CornerLapCount(k));
  for (int k = 0; k < 4; ++k) add(ra::CornerNumber(k), ex::CornerNumber(k));
  for (int k = 0; k < 4; ++k) add(ra::PassingOrder(k), ex::PassingOrder(k));
  add(ra::kWeekdayCode, ex::kWeekdayCode);
  if (at != c.size()) throw records::detail::NoSuchField{};
  return c;
}
inline constexpr std::array<RaceColumn, 88> kColumns = MakeColumns();

inline constexpr std::array<records::Field, 88> MakeSources() {
  std::array<records::Field, 88> s{};
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = kColumns[i].source;
  return s;
}
inline constexpr std::array<records::Field, 88> kSources = MakeSources();

// Every race column fills a field of its own width, and together they fill
// the weekday code, 728-750 and 751-1322 exactly once.
constexpr bool ColumnsFillTheRaceFields() {
  std::array<int, ex::kLength> filled{};
  for (std::size_t i = 1; i < kColumns.size(); ++i) {
    if (kColumns[i].source.width != kColumns[i].target.width) return false;
    for (int b = kColumns[i].target.offset; b < kColumns[i].target.end(); ++b) ++filled[static_cast<std::size_t>(b)];
  }
  for (int b = 0; b < ex::kLength; ++b) {
    const bool race = b == ex::kWeekdayCode.offset || (b >= ex::kGradeCode.offset && b < ex::kRecordEnd.offset);
    if (filled[static_cast<std::size_t>(b)] != (race ? 1 : 0)) return false;
  }
  return true;
}
static_assert(ColumnsFillTheRaceFields());
}  // namespace race_table

// The race key of a race record or an entry: racecourse, year, month and
// day, race number joined (meeting and day numbers are not part of it).
std::string RaceKeyOfRace(std::string_view raRecord);
std::string RaceKeyOfEntry(std::string_view seRecord);

// The place of a horse among its dam's offspring. Each dam's file is read
// once; a missing one is created empty, as the build always did.
class FoalOrders {
 public:
  explicit FoalOrders(platform::Drive& drive)
      : drive_(drive),
        usable_([this](const platform::Status& s) { failures_.push_back(s); }, "この母の産駒の第何子は空です") {}
  FoalOrders(const FoalOrders&) = delete;
  FoalOrders& operator=(const FoalOrders&) = delete;
  // The last record number of the dam's file that holds the horse, plus
  // 100, last two digits ("00" when absent); empty when the dam's number
  // cannot name a file, or its file name differs only in letter case from
  // that of a dam asked for before it, or its file cannot be opened or read.
  std::string Of(std::string_view damNumber, std::string_view horseId);
  // Why each dam's file that gave no order could not be named, opened or
  // read.
  const std::vector<platform::Status>& failures() const { return failures_; }

 private:
  struct Dam {
    bool readable = false;
    LastRowIndex lastRecord;  // horse id -> record number
  };
  platform::Drive& drive_;
  std::unordered_map<std::string, Dam, TextHash, std::equal_to<>> dams_;
  std::vector<platform::Status> failures_;
  prep::NameClaims usable_;
};

// The four record tables, created anew by every build. A missing input is
// created empty and gives an empty table. One that exists but cannot be
// opened or read, or holds more records than a table can, is a failure: the
// records built from it would have blank fields.
platform::Result<ReferenceTable> LoadHorseTable(platform::Drive& drive, FoalOrders& foalOrders);
platform::Result<ReferenceTable> LoadBreedingTable(platform::Drive& drive);
platform::Result<ReferenceTable> LoadJockeyTable(platform::Drive& drive);
platform::Result<ReferenceTable> LoadRaceTable(platform::Drive& drive);

// One market line as the cutter gives its texts (shorter or empty where the
// line is short): the horse id and the seven sale texts, the dates' year,
// month and day joined.
struct MarketRow {
  enum Sale : int { kSaleCode, kSaleOrganiser, kSaleName, kSaleStartDate, kSaleEndDate, kSaleAge, kSalePrice };
  std::string horseId;
  std::array<std::string, 7> sale;
};

// MarketPriceTable: every line of "HSOPTION1NLONG.dat", from row 1.
class MarketPriceTable {
 public:
  std::int64_t count() const { return static_cast<std::int64_t>(rows_.size()); }
  const MarketRow& Row(std::int64_t row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
  // The last row for the horse; 0 when none.
  std::int64_t LastRowOf(std::string_view horseId) const;
  void Add(MarketRow row);

 private:
  std::vector<MarketRow> rows_;
  LastRowIndex last_;
};

MarketRow CutMarketLine(std::string_view line);

// A missing input gives an empty table; one that exists but cannot be read
// is a failure.
platform::Result<MarketPriceTable> LoadMarketPriceTable(platform::Drive& drive);

}  // namespace kvl::expanded
