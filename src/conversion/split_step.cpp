#include "conversion/split_step.h"

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "conversion/failure_log.h"
#include "conversion/fields.h"
#include "conversion/id_list.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/sjis.h"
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
// - a source that cannot be opened counts as empty; a source record that
//   cannot be read is copied nowhere (never the record before it), reported;
// - an entity file that cannot be emptied (it is still there after the
//   delete) is left as it was, one that cannot be created or written is
//   missing or short: reported unless the folder is missing, which the main
//   form names;
// - an identifier that cannot be a file name: its records go nowhere, reported.

namespace kvl::conversion {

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

// File names match without regard to ASCII letter case, so identifiers that
// differ only in case share one file.
std::string FoldCase(std::string_view name) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (platform::IsLeadByte(b)) {
      ++i;
    } else if (b >= 'A' && b <= 'Z') {
      out[i] = static_cast<char>(b - 'A' + 'a');
    }
  }
  return out;
}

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

// One entity file in the making: its name and its records in file order.
struct EntityFile {
  std::string id;  // the last listed spelling names the file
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

class SplitBuilder {
 public:
  SplitBuilder(const SplitRow& row) : row_(row), arena_(row.recordLength), heads_(1024, -1) {}

  std::vector<EntityFile>& files() { return files_; }

  // Notes a listed identifier; listing one twice changes nothing, since a
  // second insertion of a record replaces it by itself.
  void List(const std::string& id) {
    auto [named, added] = byId_.try_emplace(id, -1);
    if (added) {
      auto [folded, isNew] = byName_.try_emplace(FoldCase(id), static_cast<std::int32_t>(files_.size()));
      if (isNew) files_.emplace_back();
      named->second = folded->second;
    }
    files_[static_cast<std::size_t>(named->second)].id = id;
  }

  void Take(std::string_view record) {
    const auto found = byId_.find(std::string(FieldText(record, row_.entity)));
    if (found != byId_.end()) Insert(found->second, arena_.Add(record));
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
    std::uint64_t h = 14695981039346656037ull ^ static_cast<std::uint64_t>(file);
    for (const records::Field& f : row_.entry)
      for (char c : FieldText(record, f)) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ (h >> 29);
  }

  // The place in heads_ of the first slot of `file` with the entry of `record`,
  // or the empty place where it would go.
  std::size_t Place(std::int32_t file, std::string_view record) const {
    const std::size_t mask = heads_.size() - 1;
    for (std::size_t at = Hash(file, record) & mask;; at = (at + 1) & mask) {
      const std::int32_t s = heads_[at];
      if (s < 0) return at;
      const Slot& slot = slots_[static_cast<std::size_t>(s)];
      if (slot.file == file && SameEntry(arena_[slot.record], record)) return at;
    }
  }

  void Grow() {
    std::vector<std::int32_t> old(heads_.size() * 2, -1);
    old.swap(heads_);
    for (std::int32_t s : old) {
      if (s < 0) continue;
      const Slot& slot = slots_[static_cast<std::size_t>(s)];
      heads_[Place(slot.file, arena_[slot.record])] = s;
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
    const std::size_t at = Place(file, bytes);
    if (heads_[at] < 0) {
      heads_[at] = Append(file, record);
      if (2 * ++headsUsed_ > heads_.size()) Grow();
      return;
    }
    std::int32_t s = heads_[at];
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
  std::unordered_map<std::string, std::int32_t> byName_;  // folded name -> file
  std::vector<Slot> slots_;
  std::vector<std::int32_t> heads_;  // open addressing: first slot of each (file, entry)
  std::size_t headsUsed_ = 0;
};

// Writes one entity file from record 1.
void WriteEntityFile(platform::Drive& drive, const SplitRow& row, const SplitBuilder& builder,
                     const EntityFile& file, FailureLog& failures) {
  const DosPath path(row.folder, file.id + ".dat");
  if (Status deleted = drive.Delete(path); !deleted && drive.Exists(path)) {
    failures.Note(deleted, row.folder);
    return;
  }
  auto out = RecordFile::Open(drive, path, row.recordLength);
  failures.Note(out.status(), row.folder);
  if (!out) return;
  std::int64_t n = 0;
  builder.ForEachRecord(file, [&](std::string_view record) {
    const Status wrote = out->Write(++n, record);
    failures.Note(wrote, row.folder);
    return wrote.ok();
  });
  failures.Note(out->Close(), row.folder);
}

}  // namespace

const SplitRow kHorseSplit = {
    .idList = "C:\\KVLQM7DPROJECT\\KETTONUM20200101.dat",
    .source = "C:\\KVLQM7DPROJECT\\SE20200101NEW.dat",
    .recordLength = se::kLength,
    .entity = se::kHorseId,
    .madeDate = se::kMadeDate,
    .entry = kEntryOfHorse,
    .folder = "C:\\KVLQM7DPROJECT\\\\UMAGOTOSETUP\\",
    .eventsPerIdentifier = true,
    .caption = "SE/UM 終わり",
};

const SplitRow kJockeySplit = {
    .idList = "C:\\KVLQM7DPROJECT\\KISHUNUM20200101.dat",
    .source = "C:\\KVLQM7DPROJECT\\SE20200101NEW.dat",
    .recordLength = se::kLength,
    .entity = se::kJockeyCode,
    .madeDate = se::kMadeDate,
    .entry = kEntryOfJockey,
    .folder = "C:\\KVLQM7DPROJECT\\\\KISHUGOTOSETUP\\",
    .eventsPerIdentifier = true,
    .caption = "SE/KS 終わり",
};

const SplitRow kDamSplit = {
    .idList = "C:\\KVLQM7DPROJECT\\HAHAHANNUM20200101.dat",
    .source = "C:\\KVLQM7DPROJECT\\SK20200101NEW.dat",
    .recordLength = sk::kLength,
    .entity = sk::kDamNumber,
    .madeDate = sk::kMadeDate,
    .entry = kEntryOfOffspring,
    .folder = "C:\\KVLQM7DPROJECT\\HAHAHAN\\",
    .eventsPerIdentifier = false,
    .caption = "SK/HN 終わり",
};

void RunSplit(StepContext& context, const SplitRow& row) {
  platform::Drive& drive = context.drive;
  FailureLog failures(drive);
  SplitBuilder builder(row);

  // A missing list lists nothing.
  if (auto ids = ReadIdList(drive, DosPath(row.idList))) {
    for (const std::string& id : *ids) {
      builder.List(id);
      if (row.eventsPerIdentifier) context.LetWindowSystemWork();
    }
  }

  std::int32_t count = 0;
  auto source = RecordFile::Open(drive, DosPath(row.source), row.recordLength);
  failures.Note(source.status());
  if (source) {
    if (source->Count() <= std::numeric_limits<std::int32_t>::max()) {
      count = static_cast<std::int32_t>(source->Count());
    } else {
      failures.Note(Status::Fail("too many records in " + DosPath(row.source).Spelling()));
    }
  }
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

void HorseSplitStep(StepContext& context) { RunSplit(context, kHorseSplit); }
void JockeySplitStep(StepContext& context) { RunSplit(context, kJockeySplit); }
void DamSplitStep(StepContext& context) { RunSplit(context, kDamSplit); }

}  // namespace kvl::conversion
