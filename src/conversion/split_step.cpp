#include "conversion/split_step.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/files.h"
#include "formats/id_list.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "prep/failure_log.h"
#include "prep/name_claims.h"
#include "prep/sort.h"
#include "records/fields.h"
#include "records/se.h"
#include "records/sk.h"

// The entity files are built in memory in one pass over the source, with an
// index from identifier to file and from entry to its stored records, and
// each file is then written once: the same records in the same places as
// inserting the source records one at a time into files read back for every
// insertion.
//
// Failure points, each with its consequence:
// - a missing list: no entity file is touched; the source is still counted;
//   a list that cannot be read is reported as well, one left short by its
//   writer is reported and used as it is;
// - a source with more records than the tables hold counts as empty, reported;
// - a source that cannot be opened counts as empty; a source record that
//   cannot be read is copied nowhere (never the record before it), reported;
// - an entity file that cannot be opened, written or cut is left as it was,
//   missing or short: reported unless the folder is missing, which the main
//   form names;
// - an identifier that cannot be a file name, or whose file name differs only
//   in letter case from that of an identifier listed before it: its records
//   go nowhere, reported; the earlier identifier's file holds its own only.

namespace kvl::conversion {

namespace files = formats::files;

using prep::FailureLog;
using prep::KeyText;
using prep::StepContext;
using records::FieldText;

namespace {

namespace se = records::se;
namespace sk = records::sk;
using platform::DosPath;
using platform::RecordFile;
using platform::Status;

constexpr records::Field kEntryOfHorse[] = {se::kRaceYear, se::kRaceMonthDay, se::kRaceNumber, se::kHorseNumber,
                                            se::kHorseId};
// The racecourse is not part of a ride's entry.
constexpr records::Field kEntryOfJockey[] = {se::kRaceYear, se::kRaceMonthDay, se::kRaceNumber, se::kHorseNumber,
                                             se::kJockeyCode};
constexpr records::Field kEntryOfOffspring[] = {sk::kHorseId};

// The source records that some file holds, in blocks that never move.
class RecordArena {
 public:
  explicit RecordArena(int length) : length_(static_cast<std::size_t>(length)) {}

  std::int32_t Add(std::string_view record) {
    if (count_ % kPerBlock == 0) blocks_.emplace_back().reserve(kPerBlock * length_);
    blocks_.back().append(record.substr(0, length_));
    return count_++;
  }
  std::string_view operator[](std::int32_t r) const {
    const auto at = static_cast<std::size_t>(r);
    return std::string_view(blocks_[at / kPerBlock]).substr((at % kPerBlock) * length_, length_);
  }

 private:
  static constexpr std::size_t kPerBlock = 4096;
  std::size_t length_;
  std::vector<std::string> blocks_;
  std::int32_t count_ = 0;
};

// FNV-1a, folded so that the low bits see every byte.
std::uint64_t HashBytes(std::uint64_t h, std::string_view bytes) {
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
std::uint64_t Fold(std::uint64_t h) { return h ^ (h >> 29); }

// The listed identifiers that an entity field can equal (those of its width)
// with their files, the texts held in the table: one memory access for most
// look-ups.
class IdIndex {
 public:
  static constexpr std::size_t kMaxWidth = 16;

  void Reset(std::size_t width, std::size_t ids) {
    width_ = width;
    places_.assign(std::bit_ceil(2 * ids + 2), Place{});
  }
  void Add(std::string_view id, std::int32_t file) {
    if (id.size() != width_) return;  // no record can name it
    places_[At(id)] = Place{Key(id), file};
  }
  // The file of the identifier `text`, or -1.
  std::int32_t Find(std::string_view text) const {
    if (text.size() != width_) return -1;
    return places_[At(text)].file;
  }

 private:
  using KeyText = std::array<char, kMaxWidth>;
  struct Place {
    KeyText key{};
    std::int32_t file = -1;
  };
  static KeyText Key(std::string_view text) {
    KeyText key{};
    std::copy_n(text.begin(), std::min(text.size(), kMaxWidth), key.begin());
    return key;
  }
  // The place holding `text`, or the empty one where it would go.
  std::size_t At(std::string_view text) const {
    const std::size_t mask = places_.size() - 1;
    const KeyText key = Key(text);
    for (std::size_t at = Fold(HashBytes(kHashStart, text)) & mask;; at = (at + 1) & mask)
      if (places_[at].file < 0 || places_[at].key == key) return at;
  }

  std::size_t width_ = 0;
  std::vector<Place> places_;
};

static_assert(se::kHorseId.width <= IdIndex::kMaxWidth && se::kJockeyCode.width <= IdIndex::kMaxWidth &&
              sk::kDamNumber.width <= IdIndex::kMaxWidth);

// One entity file in the making: its name and its records in file order.
struct EntityFile {
  std::string id;
  std::int32_t first = -1;
  std::int32_t last = -1;
};

// Record j of an entity file: the arena record it holds now, the next record
// of the file, and the next record of the file with the same entry.
struct Slot {
  std::int32_t record;
  std::int32_t file;
  std::int32_t next = -1;
  std::int32_t nextSame = -1;
};

// A place of the entry index: a slot and the high half of its hash, which
// spares most comparisons.
struct Head {
  std::int32_t slot = -1;
  std::uint32_t tag = 0;
};

class SplitBuilder {
 public:
  explicit SplitBuilder(const SplitRow& row) : row_(row), arena_(row.recordLength) {}

  // Between the last List and the first Take: at most `records` will be
  // taken. The indexes are sized once, never more than half full.
  void Expect(std::int32_t records) {
    ids_.Reset(static_cast<std::size_t>(row_.entity.width), byId_.size());
    for (const auto& [id, file] : byId_) ids_.Add(id, file);
    heads_.assign(std::bit_ceil(2 * static_cast<std::size_t>(records) + 2), Head{});
    slots_.reserve(static_cast<std::size_t>(records));
  }

  std::vector<EntityFile>& files() { return files_; }

  // Notes a listed identifier that names its own file; listing one twice
  // changes nothing, since a second insertion of a record replaces it by
  // itself.
  void List(const std::string& id) {
    if (byId_.try_emplace(id, static_cast<std::int32_t>(files_.size())).second) files_.push_back(EntityFile{id});
  }

  void Take(std::string_view record) {
    const std::int32_t file = ids_.Find(FieldText(record, row_.entity));
    if (file >= 0) Insert(file, arena_.Add(record));
  }

  template <typename Visit>
  void ForEachRecord(const EntityFile& file, Visit visit) const {
    for (std::int32_t s = file.first; s >= 0; s = slots_[static_cast<std::size_t>(s)].next)
      if (!visit(arena_[slots_[static_cast<std::size_t>(s)].record])) return;
  }

 private:
  bool SameEntry(std::string_view a, std::string_view b) const {
    for (const records::Field& f : row_.entry)
      if (FieldText(a, f) != FieldText(b, f)) return false;
    return true;
  }

  std::uint64_t Hash(std::int32_t file, std::string_view record) const {
    std::uint64_t h = kHashStart ^ static_cast<std::uint64_t>(file);
    for (const records::Field& f : row_.entry) h = HashBytes(h, FieldText(record, f));
    return Fold(h);
  }

  // The place in heads_ of the first slot of `file` with the entry of `record`
  // (whose hash is `hash`), or the empty place where it would go.
  std::size_t Place(std::int32_t file, std::string_view record, std::uint64_t hash) const {
    const std::size_t mask = heads_.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Head& head = heads_[at];
      if (head.slot < 0) return at;
      if (head.tag != tag) continue;
      const Slot& slot = slots_[static_cast<std::size_t>(head.slot)];
      if (slot.file == file && SameEntry(arena_[slot.record], record)) return at;
    }
  }

  // A stored record is replaced when it is not newer than the one in hand;
  // a creation date that is not a number makes it count as older.
  bool Replaces(std::string_view record, std::string_view stored) const {
    const auto made = platform::ToInt32(FieldText(record, row_.madeDate));
    const auto was = platform::ToInt32(FieldText(stored, row_.madeDate));
    return !made || !was || *made >= *was;
  }

  std::int32_t Append(std::int32_t file, std::int32_t record) {
    const auto s = static_cast<std::int32_t>(slots_.size());
    slots_.push_back(Slot{record, file});
    EntityFile& f = files_[static_cast<std::size_t>(file)];
    if (f.last >= 0) slots_[static_cast<std::size_t>(f.last)].next = s;
    if (f.first < 0) f.first = s;
    f.last = s;
    return s;
  }

  void Insert(std::int32_t file, std::int32_t record) {
    const std::string_view bytes = arena_[record];
    const std::uint64_t hash = Hash(file, bytes);
    const std::size_t at = Place(file, bytes, hash);
    if (heads_[at].slot < 0) {
      heads_[at] = Head{Append(file, record), static_cast<std::uint32_t>(hash >> 32)};
      return;
    }
    std::int32_t s = heads_[at].slot;
    for (;;) {
      Slot& slot = slots_[static_cast<std::size_t>(s)];
      if (Replaces(bytes, arena_[slot.record])) {
        slot.record = record;
        return;
      }
      if (slot.nextSame < 0) break;
      s = slot.nextSame;
    }
    const std::int32_t added = Append(file, record);
    slots_[static_cast<std::size_t>(s)].nextSame = added;
  }

  const SplitRow& row_;
  RecordArena arena_;
  std::vector<EntityFile> files_;
  std::unordered_map<std::string, std::int32_t> byId_;    // exact identifier -> file
  IdIndex ids_;                                           // the same, for the scan
  std::vector<Slot> slots_;
  std::vector<Head> heads_;  // open addressing: the first slot of each file and entry
};

// Writes one entity file from record 1. It is rewritten in place and cut
// after its last record: the bytes of a file deleted and written anew,
// without freeing and allocating every block again.
void WriteEntityFile(platform::Drive& drive, const SplitRow& row, const SplitBuilder& builder,
                     const EntityFile& file, FailureLog& failures) {
  auto out = RecordFile::Open(drive, DosPath(row.folder, files::IdFileName(file.id)), row.recordLength);
  failures.Note(out.status(), row.folder);
  if (!out) return;
  std::int64_t n = 0;
  builder.ForEachRecord(file, [&](std::string_view record) {
    const Status wrote = out->Write(n + 1, record);
    failures.Note(wrote, row.folder);
    if (wrote) ++n;
    return wrote.ok();
  });
  failures.Note(out->Truncate(n), row.folder);
  failures.Note(out->Close(), row.folder);
}

}  // namespace

const SplitRow kHorseSplit = {
    .idList = files::kHorseList,
    .source = files::kSeNew,
    .recordLength = se::kLength,
    .entity = se::kHorseId,
    .madeDate = se::kMadeDate,
    .entry = kEntryOfHorse,
    .folder = files::kHorseEntryFolderDoubled,
    .eventsPerIdentifier = true,
    .caption = "SE/UM 終わり",
    .undone = "この馬の出走ファイルは書かれていません",
};

const SplitRow kJockeySplit = {
    .idList = files::kJockeyList,
    .source = files::kSeNew,
    .recordLength = se::kLength,
    .entity = se::kJockeyCode,
    .madeDate = se::kMadeDate,
    .entry = kEntryOfJockey,
    .folder = files::kJockeyRideFolderDoubled,
    .eventsPerIdentifier = true,
    .caption = "SE/KS 終わり",
    .undone = "この騎手の騎乗ファイルは書かれていません",
};

const SplitRow kDamSplit = {
    .idList = files::kDamList,
    .source = files::kSkNew,
    .recordLength = sk::kLength,
    .entity = sk::kDamNumber,
    .madeDate = sk::kMadeDate,
    .entry = kEntryOfOffspring,
    .folder = files::kDamFolder,
    .eventsPerIdentifier = false,
    .caption = "SK/HN 終わり",
    .undone = "この母の産駒ファイルは書かれていません",
};

void RunSplit(StepContext& context, const SplitRow& row) {
  platform::Drive& drive = context.drive;
  FailureLog failures(drive);
  SplitBuilder builder(row);
  prep::NameClaims usable(failures, row.undone);

  // A missing list lists nothing; an unreadable or short one is reported.
  const formats::StepIdList ids = formats::ReadStepIdList(drive, DosPath(row.idList));
  failures.Note(ids.problem);
  for (const std::string& id : ids.ids) {
    if (usable(id)) builder.List(id);
    if (row.eventsPerIdentifier) context.LetWindowSystemWork();
  }

  std::int32_t count = 0;
  auto source = RecordFile::Open(drive, DosPath(row.source), row.recordLength);
  failures.Note(source.status());
  if (source) {
    // Every record may take a slot, up to four index places and its bytes.
    const Status fits = platform::CheckTableSize(
        source->Count(), platform::TableLimit(sizeof(Slot) + 4 * sizeof(Head) + row.recordLength),
        DosPath(row.source).Spelling());
    failures.Note(fits);
    if (fits) count = static_cast<std::int32_t>(source->Count());
  }
  builder.Expect(count);
  std::string record;
  for (std::int32_t i = 1; i <= count; ++i) {
    const Status read = source->Read(i, record);
    failures.Note(read);
    if (read) builder.Take(record);
    context.LetWindowSystemWork();
  }
  if (source) (void)source->Close();  // read only

  for (const EntityFile& file : builder.files()) WriteEntityFile(drive, row, builder, file, failures);

  context.SetStatus(platform::StatusText(row.caption, count));
  failures.Report(context);
}

void HorseSplitStep(StepContext& context, FormStorage&) { RunSplit(context, kHorseSplit); }
void JockeySplitStep(StepContext& context, FormStorage&) { RunSplit(context, kJockeySplit); }
void DamSplitStep(StepContext& context, FormStorage&) { RunSplit(context, kDamSplit); }

}  // namespace kvl::conversion
