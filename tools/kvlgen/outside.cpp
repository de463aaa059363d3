// The inputs prepared outside the system, which the expanded build joins:
// races, horses, jockeys and breeding horses in their stored layouts, and
// market lines. They agree with the delivery, but a few of each are
// missing, so that every default of the build is used, and a few keys come
// twice: first a stale row, then the right one, which must win.
#include <string>

#include "kvlgen/delivery.h"
#include "kvlgen/output.h"
#include "kvlgen/slots.h"
#include "kvlgen/versions.h"

namespace kvlgen {

namespace {

namespace rec = kvl::records;

enum : std::uint64_t { kMissing = 501, kTwice };

bool Missing(const World& w, int kind, int index) { return Mix(w.seed, kMissing + 10 * static_cast<std::uint64_t>(kind), static_cast<std::uint64_t>(index)) % 100 < 3; }
bool Twice(const World& w, int kind, int index) { return Mix(w.seed, kTwice + 10 * static_cast<std::uint64_t>(kind), static_cast<std::uint64_t>(index)) % 100 < 2; }

}  // namespace

std::string WriteOutside(const Book& b, const std::string& dir) {
  const World& w = b.w;
  OutFile out;
  auto open = [&](const char* name) { return out.Open(dir + "/" + name); };
  auto close = [&]() { return out.Close() ? std::string() : "cannot write " + out.path(); };

  // Races: the stale row of a race holds another meeting, day and distance,
  // which share its key.
  if (!open("RAOPTION1NNEW.dat")) return "cannot create " + out.path();
  RecordPair ra(rec::ra::kDeliveredLength, rec::ra::kLength);
  for (int r = 0; r < static_cast<int>(w.races.size()); ++r) {
    if (Missing(w, 0, r) && r != 0) continue;
    const Version v = FinalRaceVersion(w, r);
    if (Twice(w, 0, r) || r == 1) {
      WriteRa(b, r, v, true, ra);
      const RaceDay& d = w.days[static_cast<std::size_t>(w.races[static_cast<std::size_t>(r)].day)];
      ra.Num(ra_at::kMeetingNumber, d.meeting + 1);
      ra.Num(ra_at::kDayNumber, d.dayNumber % 8 + 1);
      ra.Num(ra_at::kDistance, w.races[static_cast<std::size_t>(r)].distance + 200);
      out.Write(ra.stored());
    }
    WriteRa(b, r, v, true, ra);
    out.Write(ra.stored());
  }
  if (std::string e = close(); !e.empty()) return e;

  // Horses: the stale row is an older version from another birthplace and
  // breeder.
  if (!open("UMOPTION1NNEW.dat")) return "cannot create " + out.path();
  RecordPair um(rec::um::kDeliveredLength, rec::um::kLength);
  for (int h = 0; h < static_cast<int>(w.horses.size()); ++h) {
    if (Missing(w, 1, h) || h == 2) continue;
    const Plan plan = PlanOf(w, Kind::kUm, h);
    if (Twice(w, 1, h) || h == 3) {
      WriteUm(b, h, plan.old, EntriesBefore(w, h, plan.old.madeDays), um);
      const int other = (w.foals[static_cast<std::size_t>(w.horses[static_cast<std::size_t>(h)].foal)].breeder + 1) % static_cast<int>(w.breeders.size());
      um.Text(um_at::kBreederCode, BreederCode(other));
      um.Text(um_at::kBirthplace, Sj("門別町"));
      out.Write(um.stored());
    }
    WriteUm(b, h, plan.current, 1 << 30, um);
    out.Write(um.stored());
  }
  if (std::string e = close(); !e.empty()) return e;

  // Jockeys: the stale row has another birth date and sex.
  if (!open("KSOPTION1NNEW.dat")) return "cannot create " + out.path();
  RecordPair ks(rec::ks::kDeliveredLength, rec::ks::kLength);
  for (int j = 0; j < static_cast<int>(w.jockeys.size()); ++j) {
    if ((Missing(w, 2, j) || j == 4) && j >= 3) continue;
    const Plan plan = PlanOf(w, Kind::kKs, j);
    if (Twice(w, 2, j) || j == 1) {
      WriteKs(b, j, plan.current, ks);
      ks.Text(ks_at::kBirthDate, YmdText(w.jockeys[static_cast<std::size_t>(j)].birthDays - 400));
      ks.Char(ks_at::kSexCode, w.jockeys[static_cast<std::size_t>(j)].sex == '1' ? '2' : '1');
      out.Write(ks.stored());
    }
    WriteKs(b, j, plan.current, ks);
    out.Write(ks.stored());
  }
  if (std::string e = close(); !e.empty()) return e;

  // Breeding horses: the stale row has another birth year and birthplace.
  if (!open("HNOPTION1NNEW.dat")) return "cannot create " + out.path();
  RecordPair hn(rec::hn::kDeliveredLength, rec::hn::kLength);
  for (int i = 0; i < static_cast<int>(w.breeding.size()); ++i) {
    const BreedingHorse& h = w.breeding[static_cast<std::size_t>(i)];
    if (!h.recorded || Missing(w, 3, i)) continue;
    const Plan plan = PlanOf(w, Kind::kHn, i);
    if (Twice(w, 3, i)) {
      WriteHn(b, i, plan.current, hn);
      hn.Num(hn_at::kBirthYear, h.birthYear - 1);
      hn.Text(hn_at::kBirthplace, Sj("不明"));
      out.Write(hn.stored());
    }
    WriteHn(b, i, plan.current, hn);
    out.Write(hn.stored());
  }
  if (std::string e = close(); !e.empty()) return e;

  // Market lines as delivered; a horse sold as a foal and again as a
  // yearling has two, the later one the yearling sale.
  if (!open("HSOPTION1NLONG.dat")) return "cannot create " + out.path();
  RecordPair hs(rec::hs::kLength, rec::hs::kLength);
  for (int s = 0; s < static_cast<int>(w.sales.size()); ++s) {
    WriteHs(b, s, hs);
    out.Write(hs.delivered());
  }
  return close();
}

}  // namespace kvlgen
