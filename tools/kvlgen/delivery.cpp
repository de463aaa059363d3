/*
 * Builds a synthetic delivery as a numbered run of files and, on request, the raw files expected
 * from it. WriteDelivery clears the folder, sets up one stream per tag, and keeps handing the next
 * file to the stream that lags furthest behind. Streams fill the record buffers in Pairs through
 * the Write functions and pass them to Emitter, which sends the delivered form to the file in hand
 * and the matching record to the expected file, so both sides share one order. The buffers are
 * reused, so a record must be emitted before the next of its kind is written.
 */
#include "kvlgen/delivery.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "formats/files.h"
#include "kvlgen/calendar.h"
#include "kvlgen/output.h"
#include "kvlgen/versions.h"
#include "records/hs.h"
#include "records/kinds.h"

namespace kvlgen {

namespace rec = kvl::records;

// The test for a course abroad comes first, so 'B' wins over the central flag; the rest get '7'
// when central and 'A' otherwise. The creation date falls one to three days after the race day:
// race 5 leaves remainder 2 and is made three days after it.
Version FinalRaceVersion(const World& w, int race) {
  const Race& r = w.races[static_cast<std::size_t>(race)];
  const RaceDay& d = w.days[static_cast<std::size_t>(r.day)];
  const Racecourse& c = kRacecourses[static_cast<std::size_t>(d.course)];
  return Version{c.abroad ? 'B' : c.central ? '7' : 'A', d.days + 1 + race % 3};
}

namespace {

// Slots of the stored kinds, as the raw files number them from 0.
enum StoredKind : int { kRa, kSe, kUm, kHn, kKs, kSk, kCh, kBr, kBn, kHs };

// kHs has a path constant of its own and must not index kRawFiles. When a path has no backslash,
// rfind gives npos, npos + 1 wraps to 0, and the whole path is kept.
std::string RawFileName(int kind) {
  const std::string_view path =
      kind == kHs ? kvl::formats::files::kHsRaw : kvl::formats::files::kRawFiles[static_cast<std::size_t>(kind)];
  return std::string(path.substr(path.rfind('\\') + 1));
}

// Where the records go: the delivery file in hand and, for the stored
// kinds, their expected raw files.
class Emitter {
 public:
  // A null `expect` turns the expected files off. The array stays with the caller and must outlive
  // the emitter.
  explicit Emitter(std::array<OutFile, 10>* expect) : expect_(expect) {}
  void SetFile(OutFile* file) { file_ = file; }
  // Needs SetFile first, since file_ starts null. The kind doubles as the index of the expected
  // file, so StoredKind must match the order in which WriteDelivery opens them. HS is expected in
  // its delivered form, the other kinds in their stored one.
  void Stored(int kind, const RecordPair& rp) {
    file_->Write(rp.delivered());
    ++records_;
    if (expect_) (*expect_)[static_cast<std::size_t>(kind)].Write(kind == kHs ? rp.delivered() : rp.stored());
  }
  // Whole records, each with its one line feed at the end.
  void Other(std::string_view bytes) {
    file_->Write(bytes);
    // Counting line feeds keeps the total right when one text holds several records; an empty text
    // adds nothing.
    records_ += std::count(bytes.begin(), bytes.end(), '\n');
  }
  long long records() const { return records_; }

 private:
  std::array<OutFile, 10>* expect_;
  OutFile* file_ = nullptr;
  long long records_ = 0;
};

// One record buffer per kind.
struct Pairs {
  RecordPair ra{rec::ra::kDeliveredLength, rec::ra::kLength};
  RecordPair se{rec::se::kDeliveredLength, rec::se::kLength};
  RecordPair um{rec::um::kDeliveredLength, rec::um::kLength};
  RecordPair hn{rec::hn::kDeliveredLength, rec::hn::kLength};
  RecordPair ks{rec::ks::kDeliveredLength, rec::ks::kLength};
  RecordPair sk{rec::sk::kDeliveredLength, rec::sk::kLength};
  RecordPair ch{rec::ch::kDeliveredLength, rec::ch::kLength};
  RecordPair br{rec::br::kDeliveredLength, rec::br::kLength};
  RecordPair bn{rec::bn::kDeliveredLength, rec::bn::kLength};
  // One length serves both forms, in line with Emitter::Stored, which writes the delivered bytes
  // of HS to both files.
  RecordPair hs{rec::hs::kLength, rec::hs::kLength};
};

// WriteDelivery compares Progress across streams to choose the next one and calls Step only while
// Done is false. Each Step must move the stream forward, or the delivery would never finish.
class Stream {
 public:
  virtual ~Stream() = default;
  virtual std::string_view tag() const = 0;
  virtual bool Done() const = 0;
  // Done units over all units, as a fraction in thousandths.
  virtual long long Progress() const = 0;
  virtual void Step(Emitter& out) = 0;
};

// Race days in order, a year at a time; a few years come at the end, so
// that many horses' entries arrive out of date order. Before a day come the
// previews of the next day's races; after a year its corrections and
// deletions.
class RaceStream : public Stream {
 public:
  RaceStream(const Book& b, Pairs& p) : b_(b), p_(p) {
    const World& w = b.w;
    std::vector<int> late;
    int year = -1;
    for (std::size_t d = 0; d < w.days.size(); ++d) {
      const int y = YmdOf(w.days[d].days).year;
      // A block opens whenever the year differs from that of the day before, so w.days must be in
      // date order; a year that came back later would open a second block.
      if (y != year) {
        year = y;
        blocks_.push_back({});
        // 2005 and 2012 leave remainder 3 and are held back to the end; 2006 leaves 4 and keeps
        // its place.
        lateBlock_.push_back(y % 7 == 3);
      }
      blocks_.back().push_back(static_cast<int>(d));
    }
    for (std::size_t k = 0; k < blocks_.size(); ++k)
      if (!lateBlock_[k]) order_.push_back(static_cast<int>(k));
    for (std::size_t k = 0; k < blocks_.size(); ++k)
      if (lateBlock_[k]) order_.push_back(static_cast<int>(k));
    // A block of n days takes n + 1 steps, the extra one for its corrections and deletions. Both
    // must be in the total, or Progress would run past 1000.
    total_ = static_cast<long long>(w.days.size() + blocks_.size());
  }
  std::string_view tag() const override { return "RACE"; }
  bool Done() const override { return block_ >= order_.size(); }
  long long Progress() const override { return total_ == 0 ? 1000 : done_ * 1000 / total_; }

  void Step(Emitter& out) override {
    // order_ is indexed without a check, so a call after Done would read past its end.
    const std::vector<int>& days = blocks_[static_cast<std::size_t>(order_[block_])];
    ++done_;
    // The closing step goes over the whole year again, so a correction or deletion comes after the
    // final records of that year's races.
    if (pos_ == days.size()) {
      for (int d : days) Afterwards(out, d);
      ++block_;
      pos_ = 0;
      return;
    }
    // The look-ahead stays inside the block, so the first day of each year gets no previews.
    if (pos_ + 1 < days.size()) Previews(out, days[pos_ + 1]);
    Day(out, days[pos_]);
    ++pos_;
  }

 private:
  const World& w() const { return b_.w; }

  void Previews(Emitter& out, int day) {
    const RaceDay& d = w().days[static_cast<std::size_t>(day)];
    for (int r = d.firstRace; r < d.firstRace + d.raceCount; ++r) {
      const Race& race = w().races[static_cast<std::size_t>(r)];
      if (!race.preview) continue;
      // Made two days before the race day, so by date a preview is older than the final records
      // from FinalRaceVersion. The -1 given to WriteSe below stands where Day passes a substitute
      // horse.
      const Version v{'2', d.days - 2};
      WriteRa(b_, r, v, false, p_.ra);
      out.Stored(kRa, p_.ra);
      for (int e = race.firstEntry; e < race.firstEntry + race.entryCount; ++e) {
        WriteSe(b_, e, v, false, -1, p_.se);
        out.Stored(kSe, p_.se);
      }
    }
  }

  void Day(Emitter& out, int day) {
    const RaceDay& d = w().days[static_cast<std::size_t>(day)];
    std::string other;
    if (kRacecourses[static_cast<std::size_t>(d.course)].central) {
      WriteWeather(b_, day, other);
      out.Other(other);
    }
    // Days 2, 7, 12 and so on run their races from last to first, and races 3, 7, 11 their
    // entries, so readers cannot count on rising order. The set of records is the same either way.
    const bool backwards = day % 5 == 2;
    for (int k = 0; k < d.raceCount; ++k) {
      // With firstRace 20 and 12 races, the backward run goes from 31 down to 20.
      const int r = backwards ? d.firstRace + d.raceCount - 1 - k : d.firstRace + k;
      const Race& race = w().races[static_cast<std::size_t>(r)];
      const Version v = FinalRaceVersion(w(), r);
      WriteRa(b_, r, v, true, p_.ra);
      out.Stored(kRa, p_.ra);
      if (r % 7 == 1) {
        // The text may still hold the weather or the odds of an earlier race, so it is emptied
        // before each batch.
        other.clear();
        WriteOdds(b_, r, other);
        out.Other(other);
      }
      const bool entriesBackwards = r % 4 == 3;
      for (int i = 0; i < race.entryCount; ++i) {
        const int e = entriesBackwards ? race.firstEntry + race.entryCount - 1 - i : race.firstEntry + i;
        // A copy for each entry, so that the later date of a corrected one does not carry over to
        // the entries after it.
        Version ve = v;
        if (e == race.wrongHorseEntry) {
          // First delivered under another horse's id, corrected a week later.
          WriteSe(b_, e, v, true, race.wrongHorse, p_.se);
          out.Stored(kSe, p_.se);
          ve.madeDays += 7;
        }
        WriteSe(b_, e, ve, true, -1, p_.se);
        out.Stored(kSe, p_.se);
      }
    }
  }

  void Afterwards(Emitter& out, int day) {
    const RaceDay& d = w().days[static_cast<std::size_t>(day)];
    for (int r = d.firstRace; r < d.firstRace + d.raceCount; ++r) {
      const Race& race = w().races[static_cast<std::size_t>(r)];
      if (race.corrected) {
        // Final records are made at most 3 days after the race day, or 10 for a corrected horse
        // id, so 30 makes this the newer version and 40 puts a deletion after it.
        const Version v{'7', d.days + 30};
        WriteRa(b_, r, v, true, p_.ra);
        out.Stored(kRa, p_.ra);
        for (int e = race.firstEntry; e < race.firstEntry + race.entryCount; ++e) {
          WriteSe(b_, e, v, true, -1, p_.se);
          out.Stored(kSe, p_.se);
        }
      }
      if (race.deleted) {
        // Only the race record announces the deletion; its entries get none. A race that is both
        // corrected and deleted has its correction written first.
        WriteRa(b_, r, Version{'0', d.days + 40}, true, p_.ra);
        out.Stored(kRa, p_.ra);
      }
    }
  }

  const Book& b_;
  Pairs& p_;
  std::vector<std::vector<int>> blocks_;
  std::vector<bool> lateBlock_;
  std::vector<int> order_;
  std::size_t block_ = 0, pos_ = 0;
  long long done_ = 0, total_ = 0;
};

// One record of an entity: which kind, which entity, which version.
struct Item {
  Kind kind;
  std::uint8_t version;  // 0 older, 1 current, 2 deletion
  int index;
};

// Records of several kinds, each kind's in entity order, merged so that the
// kinds advance together: the older versions first, then the current ones,
// then the late older versions and the deletions.
class ItemStream : public Stream {
 public:
  ItemStream(const Book& b, Pairs& p, std::string_view tag, const std::vector<std::pair<Kind, int>>& kinds) : b_(b), p_(p), tag_(tag) {
    // Each phase is merged on its own, so the early older versions are all out before the first
    // current one. With olderAfter set, the older version waits for phase 2 and arrives after the
    // current record, though still ahead of that entity's deletion.
    for (int phase = 0; phase < 3; ++phase) {
      std::vector<std::vector<Item>> lists;
      for (const auto& [kind, count] : kinds) {
        std::vector<Item> list;
        for (int i = 0; i < count; ++i) {
          // A breeding horse that is not recorded gets no item in any phase, so the indices in
          // this list can have gaps.
          if (kind == Kind::kHn && !b.w.breeding[static_cast<std::size_t>(i)].recorded) continue;
          const Plan plan = PlanOf(b.w, kind, i);
          if (phase == 0 && plan.older && !plan.olderAfter) list.push_back({kind, 0, i});
          if (phase == 1) list.push_back({kind, 1, i});
          if (phase == 2 && plan.older && plan.olderAfter) list.push_back({kind, 0, i});
          if (phase == 2 && plan.deletion) list.push_back({kind, 2, i});
        }
        lists.push_back(std::move(list));
      }
      Merge(lists);
    }
  }
  std::string_view tag() const override { return tag_; }
  bool Done() const override { return at_ >= items_.size(); }
  long long Progress() const override { return items_.empty() ? 1000 : static_cast<long long>(at_ * 1000 / items_.size()); }

  void Step(Emitter& out) override {
    // The file size is tested only between steps, so a file can pass its target by up to one batch
    // of 32 records.
    for (int n = 0; n < 32 && at_ < items_.size(); ++n, ++at_) Emit(out, items_[at_]);
  }

 private:
  // Item k of a list of n stands at (2k + 1) / 2n; the merge follows that
  // fraction, ties in list order.
  void Merge(const std::vector<std::vector<Item>>& lists) {
    // Lists A of four and B of two stand at 1/8, 3/8, 5/8, 7/8 and at 1/4, 3/4, which gives A B A
    // A B A.
    std::vector<std::size_t> pos(lists.size(), 0);
    while (true) {
      int best = -1;
      for (std::size_t l = 0; l < lists.size(); ++l) {
        if (pos[l] >= lists[l].size()) continue;
        if (best < 0) {
          best = static_cast<int>(l);
          continue;
        }
        const auto& bl = lists[static_cast<std::size_t>(best)];
        // Compares the two fractions by cross multiplication, leaving out the shared factor 2, so
        // no rounding comes in. For sizes 4 and 2 at the start, a is 1 * 4 and c is 1 * 2, so the
        // first list stays best. The strict comparison leaves ties with the earlier list. Empty
        // lists were skipped above.
        const long long a = static_cast<long long>(2 * pos[l] + 1) * static_cast<long long>(bl.size());
        const long long c = static_cast<long long>(2 * pos[static_cast<std::size_t>(best)] + 1) * static_cast<long long>(lists[l].size());
        if (a < c) best = static_cast<int>(l);
      }
      if (best < 0) return;
      items_.push_back(lists[static_cast<std::size_t>(best)][pos[static_cast<std::size_t>(best)]++]);
    }
  }

  void Emit(Emitter& out, const Item& it) {
    // The item holds no version data, so PlanOf is asked again and must answer as it did in the
    // constructor.
    const Plan plan = PlanOf(b_.w, it.kind, it.index);
    const Version v = it.version == 0 ? plan.old : it.version == 1 ? plan.current : plan.del;
    switch (it.kind) {
      case Kind::kUm: {
        // An older record has to show the career as it stood on its creation date, so it takes
        // just the entries before that day. The other versions pass 1 << 30, a limit no career
        // reaches.
        const int entries = it.version == 0 ? EntriesBefore(b_.w, it.index, v.madeDays) : 1 << 30;
        WriteUm(b_, it.index, v, entries, p_.um);
        out.Stored(kUm, p_.um);
        break;
      }
      case Kind::kHn:
        WriteHn(b_, it.index, v, p_.hn);
        out.Stored(kHn, p_.hn);
        break;
      case Kind::kSk:
        WriteSk(b_, it.index, v, p_.sk);
        out.Stored(kSk, p_.sk);
        break;
      case Kind::kKs:
        WriteKs(b_, it.index, v, p_.ks);
        out.Stored(kKs, p_.ks);
        break;
      case Kind::kCh:
        WriteCh(b_, it.index, v, p_.ch);
        out.Stored(kCh, p_.ch);
        break;
      case Kind::kBr:
        WriteBr(b_, it.index, v, p_.br);
        out.Stored(kBr, p_.br);
        break;
      case Kind::kBn:
        WriteBn(b_, it.index, v, p_.bn);
        out.Stored(kBn, p_.bn);
        break;
    }
  }

  const Book& b_;
  Pairs& p_;
  std::string tag_;
  std::vector<Item> items_;
  std::size_t at_ = 0;
};

// Records of a single producer, n of them.
class SimpleStream : public Stream {
 public:
  using Producer = void (*)(const Book&, Pairs&, Emitter&, int);
  // `f` is a plain function pointer, so a lambda given here cannot capture; what it needs must
  // come through its arguments. The meaning of a unit, such as a race, day or horse index, is
  // settled between the caller and `f`.
  SimpleStream(const Book& b, Pairs& p, std::string_view tag, std::vector<int> units, Producer f)
      : b_(b), p_(p), tag_(tag), units_(std::move(units)), f_(f) {}
  std::string_view tag() const override { return tag_; }
  bool Done() const override { return at_ >= units_.size(); }
  long long Progress() const override { return units_.empty() ? 1000 : static_cast<long long>(at_ * 1000 / units_.size()); }
  void Step(Emitter& out) override {
    for (int n = 0; n < 64 && at_ < units_.size(); ++n) f_(b_, p_, out, units_[at_++]);
  }

 private:
  const Book& b_;
  Pairs& p_;
  std::string tag_;
  std::vector<int> units_;
  std::size_t at_ = 0;
  Producer f_;
};

std::vector<int> Range(int n) {
  // Without the clamp a negative n would turn into a huge size_t and ask for that much memory.
  std::vector<int> v(static_cast<std::size_t>(std::max(0, n)));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
  return v;
}

// Rough bytes per row of each table, used just to set the file size target: an estimate of 40 MB
// leads to files of about 1 MB. A wrong weight changes how many files there are, not which records
// they hold.
long long EstimatedBytes(const World& w) {
  return static_cast<long long>(w.races.size()) * 1400 + static_cast<long long>(w.entries.size()) * 600 +
         static_cast<long long>(w.horses.size()) * 1800 + static_cast<long long>(w.foals.size()) * 230 +
         static_cast<long long>(w.breeding.size()) * 270 + static_cast<long long>(w.jockeys.size() + w.trainers.size()) * 5600 +
         static_cast<long long>(w.breeders.size() + static_cast<std::size_t>(w.owners)) * 650;
}

// A delivery file's name: four digits, an underscore, four capitals, ".dat".
bool IsDeliveryName(const std::string& n) {
  // The length is tested first, so the indexes below stay inside the text. "0001_RACE.dat" passes;
  // "0001_race.dat" and "00001_RACE.dat" do not. A new stream tag must be four capitals as well,
  // or a later run would not recognise its files.
  if (n.size() != 13 || n[4] != '_' || n.substr(9) != ".dat") return false;
  for (int i = 0; i < 4; ++i)
    if (n[static_cast<std::size_t>(i)] < '0' || n[static_cast<std::size_t>(i)] > '9' || n[static_cast<std::size_t>(5 + i)] < 'A' ||
        n[static_cast<std::size_t>(5 + i)] > 'Z')
      return false;
  return true;
}

// The files of an earlier delivery in the same folder would be served
// along with this one's; other files are left, with a warning.
std::string ClearEarlierDelivery(const std::string& dir) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    // Folders are passed over without a warning and are not searched.
    if (!e.is_regular_file()) continue;
    if (IsDeliveryName(name)) {
      if (!std::filesystem::remove(e.path(), ec)) return "cannot remove the earlier " + e.path().string();
    } else if (name[0] != '.') {
      std::fprintf(stderr, "kvlgen: warning: %s is not part of the delivery\n", e.path().string().c_str());
    }
  }
  // A folder that cannot be opened gives no entries and leaves the reason in ec, so the loop alone
  // would look like an empty folder.
  return ec ? "cannot read the folder " + dir : "";
}

}  // namespace

std::string WriteDelivery(const Book& b, const std::string& outDir, const std::string& expectDir,
                          DeliveryCounts& counts) {
  const World& w = b.w;
  // Must come before the first file is opened, since the names of this run have the same pattern
  // and would be removed too.
  if (std::string e = ClearEarlierDelivery(outDir); !e.empty()) return e;
  std::array<OutFile, 10> expect;
  if (!expectDir.empty())
    for (int k = 0; k < 10; ++k)
      if (!expect[static_cast<std::size_t>(k)].Open(expectDir + "/" + RawFileName(k))) return "cannot create " + expectDir + "/" + RawFileName(k);
  Pairs pairs;
  Emitter emitter(expectDir.empty() ? nullptr : &expect);

  std::vector<std::unique_ptr<Stream>> streams;
  std::vector<int> graded;
  // Race 0 is taken whatever its grade, so a world with races but no graded ones still has a unit
  // for "TOKU".
  for (std::size_t r = 0; r < w.races.size(); ++r)
    if (w.races[r].grade != ' ' || r == 0) graded.push_back(static_cast<int>(r));
  streams.push_back(std::make_unique<SimpleStream>(b, pairs, "TOKU", graded, [](const Book& bk, Pairs&, Emitter& out, int r) {
    std::string s;
    WriteEntrants(bk, r, s);
    out.Other(s);
  }));
  streams.push_back(std::make_unique<RaceStream>(b, pairs));
  streams.push_back(std::make_unique<ItemStream>(
      b, pairs, "DIFN",
      std::vector<std::pair<Kind, int>>{{Kind::kUm, static_cast<int>(w.horses.size())}, {Kind::kKs, static_cast<int>(w.jockeys.size())},
                                        {Kind::kCh, static_cast<int>(w.trainers.size())}, {Kind::kBr, static_cast<int>(w.breeders.size())},
                                        {Kind::kBn, w.owners}}));
  streams.push_back(std::make_unique<ItemStream>(
      b, pairs, "BLDN",
      std::vector<std::pair<Kind, int>>{{Kind::kHn, static_cast<int>(w.breeding.size())}, {Kind::kSk, static_cast<int>(w.foals.size())}}));
  std::vector<int> trained;
  // Horses 0, 20, 40 and so on: 100 horses give 5 units, each with three calls of WriteTraining.
  for (std::size_t h = 0; h < w.horses.size(); h += 20) trained.push_back(static_cast<int>(h));
  streams.push_back(std::make_unique<SimpleStream>(b, pairs, "SLOP", trained, [](const Book& bk, Pairs&, Emitter& out, int h) {
    std::string s;
    for (int n = 0; n < 3; ++n) WriteTraining(bk, h, n, s);
    out.Other(s);
  }));
  std::vector<int> centralDays;
  for (std::size_t d = 0; d < w.days.size(); ++d)
    if (kRacecourses[static_cast<std::size_t>(w.days[d].course)].central) centralDays.push_back(static_cast<int>(d));
  streams.push_back(std::make_unique<SimpleStream>(b, pairs, "YSCH", centralDays, [](const Book& bk, Pairs&, Emitter& out, int d) {
    std::string s;
    WriteSchedule(bk, d, s);
    out.Other(s);
  }));
  streams.push_back(std::make_unique<SimpleStream>(b, pairs, "HOSN", Range(static_cast<int>(w.sales.size())),
                                                   [](const Book& bk, Pairs& p, Emitter& out, int s) {
                                                     WriteHs(bk, s, p.hs);
                                                     out.Stored(kHs, p.hs);
                                                   }));

  // A few dozen files for the small sizes, a few hundred of 4 MB at most for
  // the full one.
  const long long target = std::clamp(EstimatedBytes(w) / 40, 16LL << 10, 4LL << 20);
  int number = 0;
  OutFile file;
  auto name = [&outDir](int n, std::string_view tag) { return outDir + "/" + Digits(n, 4) + "_" + std::string(tag) + ".dat"; };
  while (true) {
    Stream* next = nullptr;
    // The unfinished stream with the least progress gets the next file, which keeps all of them
    // advancing together. A tie stays with the earlier stream in the list, so at the start, with
    // the unfinished ones all at 0, the list order decides.
    for (auto& s : streams)
      if (!s->Done() && (!next || s->Progress() < next->Progress())) next = s.get();
    if (!next) break;
    // The number moves on twice here: 0003 is the empty file, and the stream already chosen goes
    // on with 0004.
    if (++number == 3) {
      // One file that holds nothing.
      if (!file.Open(name(number, "SLOP")) || !file.Close()) return "cannot write " + file.path();
      ++counts.files;
      ++number;
    }
    // A file holds records of one stream alone. It ends at the target size or when the stream runs
    // out; a stream with more to give waits until it lags behind again.
    if (!file.Open(name(number, next->tag()))) return "cannot create " + file.path();
    emitter.SetFile(&file);
    while (!next->Done() && file.size() < target) next->Step(emitter);
    counts.bytes += file.size();
    if (!file.Close()) return "cannot write " + file.path();
    ++counts.files;
  }
  counts.records = emitter.records();
  // Without an expected folder these files were never opened, and is_open passes over them.
  for (OutFile& f : expect)
    if (f.is_open() && !f.Close()) return "cannot write " + f.path();
  return "";
}

}  // namespace kvlgen
