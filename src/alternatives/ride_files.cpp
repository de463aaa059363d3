#include "alternatives/ride_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "alternatives/runs.h"
#include "formats/files.h"
#include "platform/record_file.h"
#include "records/fields.h"
#include "records/se.h"

namespace kvl::alternatives {

namespace {

namespace ex = formats::ex;
namespace se = records::se;
using platform::DecimalText;

constexpr std::string_view kRideFolder = formats::files::kJockeyRideFolderDoubled;

// The jockey's rides, read where the file is there. A missing file, or a
// code that cannot be a file name, holds no rides; nothing is created.
class RideFile {
 public:
  // No value when the file is there but cannot be read.
  static std::optional<RideFile> Open(FactorContext& context, std::string_view jockeyCode) {
    RideFile rides;
    const platform::DosPath path(kRideFolder, formats::files::IdFileName(jockeyCode));
    if (!context.drive.Exists(path)) return rides;
    auto file = platform::RecordFile::OpenToRead(context.drive, path, se::kLength);
    if (!file) return std::nullopt;
    rides.count_ = file->Count();
    rides.file_.emplace(std::move(*file));
    return rides;
  }

  std::int64_t count() const { return count_; }
  // Ride i (from 1) into the buffer; false when it cannot be read.
  bool Read(std::int64_t i, std::string& ride) { return file_ && static_cast<bool>(file_->Read(i, ride)); }

 private:
  std::optional<platform::RecordFile> file_;
  std::int64_t count_ = 0;
};

bool IsTop2(const std::string& ride) {
  const std::string_view arrival = FieldText(ride, se::kArrivalOrder);
  return arrival == "01" || arrival == "02";
}
std::optional<platform::Date> RideDate(const std::string& ride) {
  const std::string_view monthDay = FieldText(ride, se::kRaceMonthDay);
  return platform::ParseDate(FieldText(ride, se::kRaceYear), monthDay.substr(0, 2), monthDay.substr(2, 2));
}

// The ride rates' own three track classes, not the category form's
// surfaces: rides are counted by "00" .. "21", "23" .. "49" and any other
// TrackCode of the current run; the value picks its class by "00" .. "21",
// "22" .. "49" and any other.
enum TrackClass { kTurfTracks = 0, kDirtTracks = 1, kOtherTracks = 2 };
// A rate without track classes keeps its one tally in the first.
constexpr int kOneTally = kTurfTracks;
int CountingClass(std::string_view track) {
  return Between(track, "00", "21") ? kTurfTracks : Between(track, "23", "49") ? kDirtTracks : kOtherTracks;
}
int PickedClass(std::string_view track) {
  return Between(track, "00", "21") ? kTurfTracks : Between(track, "22", "49") ? kDirtTracks : kOtherTracks;
}

// Rides and top-2 rides per track class, in counters of the member's width.
template <typename Counter>
struct Tally {
  std::array<Counter, 3> rides{}, top2{};
  bool Add(int trackClass, bool top) {
    const auto step = [](Counter& c) {
      if (c == std::numeric_limits<Counter>::max()) return false;
      ++c;
      return true;
    };
    return step(rides[trackClass]) && (!top || step(top2[trackClass]));
  }
};

// Top-2 rides times `scale` over rides, rounded to the nearest (halves to
// even) or down; 0 without rides.
std::optional<std::int64_t> Share(std::int64_t top2, std::int64_t rides, int scale, bool nearest) {
  if (rides == 0) return 0;
  const double q = static_cast<double>(top2) * scale / static_cast<double>(rides);
  if (nearest) {
    const auto r = platform::RoundToInt32(q);
    if (!r) return std::nullopt;
    return *r;
  }
  return static_cast<std::int64_t>(std::floor(q));
}

// A record count the member keeps in 16 bits.
bool Fits16(std::int64_t count) { return count <= INT16_MAX; }

// The 29 jockeys the month rate flags.
constexpr std::string_view kFlaggedJockeys[] = {
    "05212", "05339", "05416", "00432", "05302", "05447", "05130", "05472", "00897", "05271",
    "05336", "05395", "05335", "05394", "05471", "05475", "05366", "00891", "00875", "05135",
    "05376", "00974", "05464", "05306", "05377", "00843", "05337", "05115", "05304"};

}  // namespace

Code Factor25JockeyMonthRate(FactorContext& context) {
  const Runs runs(context);
  const auto runDate = RaceDate(runs);
  if (!runDate) return std::nullopt;
  const std::string dateKey = std::string(runs[ex::kRaceYear]) + std::string(runs[ex::kRaceMonthDay]);
  const std::string_view track = runs[ex::kTrackCode];
  auto rides = RideFile::Open(context, runs[ex::kJockeyCode]);
  if (!rides) return std::nullopt;
  Tally<std::int32_t> tally;
  std::string ride;
  if (rides->count() != 1) {
    std::int64_t last = 0;
    for (std::int64_t i = 1; i <= rides->count() && last == 0; ++i) {
      if (!rides->Read(i, ride)) return std::nullopt;
      const std::string key = std::string(FieldText(ride, se::kRaceYear)) + std::string(FieldText(ride, se::kRaceMonthDay));
      if (key == dateKey) last = i;
    }
    for (std::int64_t i = last; i >= 1; --i) {
      if (!rides->Read(i, ride)) return std::nullopt;
      const auto date = RideDate(ride);
      if (!date) return std::nullopt;
      if (platform::DaysBetween(*date, *runDate) >= 30) break;
      if (!tally.Add(CountingClass(track), IsTop2(ride))) return std::nullopt;
    }
  }
  const int trackClass = PickedClass(track);
  const auto percent = Share(tally.top2[trackClass], tally.rides[trackClass], 100, true);
  if (!percent) return std::nullopt;
  const std::int64_t p = *percent == 0 ? 0 : *percent <= 5 ? 2 : std::min<std::int64_t>(*percent, 25);
  const std::string_view code = runs[ex::kJockeyCode];
  const bool flagged = std::find(std::begin(kFlaggedJockeys), std::end(kFlaggedJockeys), code) != std::end(kFlaggedJockeys);
  return LastDigits(p + 1000, 2) + (flagged ? "10" : "00");
}

Code Factor15JockeyYearRate(FactorContext& context) {
  const Runs runs(context);
  const auto runDate = RaceDate(runs);
  if (!runDate) return std::nullopt;
  const std::string_view track = runs[ex::kTrackCode];
  std::array<std::string, 3> digits = {"0", "0", "0"};
  if (runs.count() != 1) {
    auto rides = RideFile::Open(context, runs[ex::kJockeyCode]);
    if (!rides) return std::nullopt;
    if (!Fits16(rides->count())) return std::nullopt;
    Tally<std::int16_t> tally;
    std::string ride;
    for (std::int64_t i = 1; i <= rides->count(); ++i) {
      if (!rides->Read(i, ride)) return std::nullopt;
      const auto date = RideDate(ride);
      if (!date) return std::nullopt;
      // The last four characters of 10000 + d: a year on from the race day,
      // and by the cut also some rides from 9636 to 10999 days before it.
      const auto window = platform::NumberOf(Last(DecimalText(10000 + platform::DaysBetween(*runDate, *date)), 4));
      if (!window) return std::nullopt;
      if (*window < 365 && !tally.Add(CountingClass(track), IsTop2(ride))) return std::nullopt;
    }
    for (int g = 0; g < 3; ++g) {
      const auto r = Share(tally.top2[g], tally.rides[g], 10, true);
      if (!r) return std::nullopt;
      digits[g] = *r < 6 ? DecimalText(*r) : "5";
    }
  }
  static constexpr TextStep kBands[] = {Range("0", "1", "1"), Range("2", "3", "2")};
  const auto band = [](const std::string& digit) { return std::string(TextLadder(kBands, digit, "3")); };
  if (Between(track, "00", "21")) return "0" + digits[kTurfTracks] + band(digits[kDirtTracks]);
  if (Between(track, "22", "49")) return "0" + digits[kDirtTracks] + band(digits[kTurfTracks]);
  return digits[kOtherTracks] + digits[kDirtTracks] + digits[kTurfTracks];
}

namespace {

// Which rides a rate counts (no track classes: all in one tally), its scale
// and its cap by the current TrackCode.
struct RideRateRule {
  bool (*count)(RideFile& rides, Tally<std::int16_t>& tally);
  int scale;
  std::int64_t (*cap)(std::string_view track);
};

// The jockey's rate over a run of rides: top-2 rides times the scale over
// the rides counted, rounded down, capped, as two digits; "00" for a horse
// with a single record.
Code RideRate(FactorContext& context, const RideRateRule& rule) {
  const Runs runs(context);
  auto rides = RideFile::Open(context, runs[ex::kJockeyCode]);
  if (!rides || !Fits16(rides->count())) return std::nullopt;
  Tally<std::int16_t> tally;
  if (!rule.count(*rides, tally)) return std::nullopt;
  const auto c = Share(tally.top2[kOneTally], tally.rides[kOneTally], rule.scale, false);
  if (!c) return std::nullopt;
  if (runs.count() == 1) return "00";
  return LastDigits(std::min(*c, rule.cap(runs[ex::kTrackCode])) + 1000, 2);
}

// The jockey's earliest rides, at most 501, whatever their kind or date.
bool EarliestRides(RideFile& rides, Tally<std::int16_t>& tally) {
  std::string ride;
  for (std::int64_t i = 1; i <= std::min<std::int64_t>(rides.count(), 501); ++i)
    if (!rides.Read(i, ride) || !tally.Add(kOneTally, IsTop2(ride))) return false;
  return true;
}

// The jockey's latest 101 rides of data kind 7, from the last backwards.
bool RecentRides(RideFile& rides, Tally<std::int16_t>& tally) {
  std::string ride;
  for (std::int64_t i = rides.count(); i >= 1 && tally.rides[kOneTally] < 101; --i) {
    if (!rides.Read(i, ride)) return false;
    if (FieldText(ride, se::kDataKind) == "7" && !tally.Add(kOneTally, IsTop2(ride))) return false;
  }
  return true;
}

std::int64_t NoCap(std::string_view) { return std::numeric_limits<std::int64_t>::max(); }
// 10 on jumps (above "29" or below "00"), 15 on the flat.
std::int64_t FlatCap(std::string_view track) { return track > "29" || track < "00" ? 10 : 15; }

constexpr RideRateRule kTotal{EarliestRides, 10, NoCap};
constexpr RideRateRule kRecent{RecentRides, 50, FlatCap};

}  // namespace

Code Factor20JockeyTotalRate(FactorContext& context) { return RideRate(context, kTotal); }
Code Factor20JockeyRecentRate(FactorContext& context) { return RideRate(context, kRecent); }

std::span<const Member> RideFileMembers() {
  static constexpr Member kMembers[] = {
      MemberOf("Factor25JockeyMonthRate", 25, Factor25JockeyMonthRate),
      MemberOf("Factor15JockeyYearRate", 15, Factor15JockeyYearRate),
      MemberOf("Factor20JockeyTotalRate", 20, Factor20JockeyTotalRate),
      MemberOf("Factor20JockeyRecentRate", 20, Factor20JockeyRecentRate),
  };
  return kMembers;
}

}  // namespace kvl::alternatives
