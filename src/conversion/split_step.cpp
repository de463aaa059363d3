#include "conversion/split_step.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/files.h"
#include "formats/id_list.h"
#include "platform/byte_buffer.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "prep/failure_log.h"
#include "prep/name_claims.h"
#include "prep/record_parts.h"
#include "prep/sort.h"
#include "prep/task_pool.h"
#include "records/fields.h"
#include "records/se.h"
#include "records/sk.h"

// One pass over the source builds, with an index from identifier to file and
// from entry to its stored records, which source record each place of each
// entity file holds (record numbers, not the records); each file is then
// written once, its records gathered from the source in batches: the same
// records in the same places as inserting the source records one at a time
// into files read back for every insertion.
//
// Failure points, each with its consequence:
// - a missing list: no entity file is touched; the source is still counted;
//   a list that cannot be read is reported as well, one left short by its
//   writer is reported and used as it is;
// - a source with more records than the tables hold counts as empty, reported;
// - a source that cannot be opened counts as empty; a source record that
//   cannot be read, in the pass or when gathered, is copied nowhere (never
//   the record before it), reported;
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

// One entity file in the making: its name.
struct EntityFile {
  std::string id;
};

// A record of an entity file: the source record it holds now and that
// record's creation date (none when it is not a number), and the next record
// of the file with the same entry. A file's records are its slots in the
// order they were added.
struct Slot {
  std::int32_t record;
  std::int32_t file;
  std::optional<std::int32_t> made;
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
  explicit SplitBuilder(const SplitRow& row) : row_(row) {
    for (const records::Field& f : row.entry) entryWidth_ += static_cast<std::size_t>(f.width);
  }

  // The bytes each record taken keeps: its slot, up to four index places and
  // the texts of its entry.
  std::int64_t BytesPerRecord() const {
    return static_cast<std::int64_t>(sizeof(Slot) + 4 * sizeof(Head) + entryWidth_);
  }

  // Between the last List and the first Take: at most `records` will be
  // taken. The indexes are sized once, never more than half full.
  void Expect(std::int32_t records) {
    ids_.Reset(static_cast<std::size_t>(row_.entity.width), byId_.size());
    for (const auto& [id, file] : byId_) ids_.Add(id, file);
    heads_.assign(std::bit_ceil(2 * static_cast<std::size_t>(records) + 2), Head{});
    slots_.reserve(static_cast<std::size_t>(records));
    entries_.reserve(static_cast<std::size_t>(records) * entryWidth_);
  }

  std::vector<EntityFile>& files() { return files_; }

  // Notes a listed identifier that names its own file; listing one twice
  // changes nothing, since a second insertion of a record replaces it by
  // itself.
  void List(const std::string& id) {
    if (byId_.try_emplace(id, static_cast<std::int32_t>(files_.size())).second) files_.push_back(EntityFile{id});
  }

  // What Take needs of a record besides the indexes it changes: its file
  // (-1: none), the hash of its entry and its creation date. A function of
  // the record alone, so it may be worked out on any thread once the last
  // List is in.
  struct Looked {
    std::int32_t file = -1;
    std::uint64_t hash = 0;
    std::optional<std::int32_t> made;
  };
  Looked LookUp(std::string_view record) const {
    Looked looked;
    looked.file = ids_.Find(FieldText(record, row_.entity));
    if (looked.file < 0) return looked;
    looked.hash = Hash(looked.file, record);
    looked.made = platform::ToInt32(FieldText(record, row_.madeDate));
    return looked;
  }

  // Source record `number` is `record`.
  void Take(std::int32_t number, std::string_view record) { Take(number, record, LookUp(record)); }
  // The same with what LookUp gave for it.
  void Take(std::int32_t number, std::string_view record, const Looked& looked) {
    if (looked.file >= 0) Insert(looked.file, number, record, looked.hash, looked.made);
  }

  // The source records of every file, file after file, each file's in its
  // order; file f's end at ends[f]. One pass over the slots in the order
  // they were added, which is each file's order, counted out by file.
  void RecordsByFile(std::vector<std::int32_t>& records, std::vector<std::size_t>& ends) const {
    ends.assign(files_.size(), 0);
    for (const Slot& slot : slots_) ++ends[static_cast<std::size_t>(slot.file)];
    std::vector<std::size_t> at(files_.size());
    std::size_t end = 0;
    for (std::size_t f = 0; f < files_.size(); ++f) {
      at[f] = end;
      ends[f] = end += ends[f];
    }
    records.resize(slots_.size());
    for (const Slot& slot : slots_) records[at[static_cast<std::size_t>(slot.file)]++] = slot.record;
  }

 private:
  // The texts of the entry fields, each as wide as its field.
  std::string_view EntryOf(std::int32_t slot) const {
    return std::string_view(entries_).substr(static_cast<std::size_t>(slot) * entryWidth_, entryWidth_);
  }
  bool SameEntry(std::string_view stored, std::string_view record) const {
    std::size_t at = 0;
    for (const records::Field& f : row_.entry) {
      const auto width = static_cast<std::size_t>(f.width);
      if (stored.substr(at, width) != FieldText(record, f)) return false;
      at += width;
    }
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
      if (slot.file == file && SameEntry(EntryOf(head.slot), record)) return at;
    }
  }

  // A stored record is replaced when it is not newer than the one in hand;
  // a creation date that is not a number makes it count as older.
  static bool Replaces(std::optional<std::int32_t> made, std::optional<std::int32_t> was) {
    return !made || !was || *made >= *was;
  }

  std::int32_t Append(std::int32_t file, std::int32_t number, std::string_view record,
                      std::optional<std::int32_t> made) {
    const auto s = static_cast<std::int32_t>(slots_.size());
    slots_.push_back(Slot{number, file, made});
    for (const records::Field& f : row_.entry) {
      const std::string_view text = FieldText(record, f);
      entries_.append(text);
      entries_.append(static_cast<std::size_t>(f.width) - text.size(), ' ');
    }
    return s;
  }

  void Insert(std::int32_t file, std::int32_t number, std::string_view record, std::uint64_t hash,
              std::optional<std::int32_t> made) {
    const std::size_t at = Place(file, record, hash);
    if (heads_[at].slot < 0) {
      heads_[at] = Head{Append(file, number, record, made), static_cast<std::uint32_t>(hash >> 32)};
      return;
    }
    std::int32_t s = heads_[at].slot;
    for (;;) {
      Slot& slot = slots_[static_cast<std::size_t>(s)];
      if (Replaces(made, slot.made)) {
        slot.record = number;
        slot.made = made;
        return;
      }
      if (slot.nextSame < 0) break;
      s = slot.nextSame;
    }
    const std::int32_t added = Append(file, number, record, made);
    slots_[static_cast<std::size_t>(s)].nextSame = added;
  }

  const SplitRow& row_;
  std::size_t entryWidth_ = 0;
  std::string entries_;  // the entry texts of slot s at s x entryWidth_
  std::vector<EntityFile> files_;
  std::unordered_map<std::string, std::int32_t> byId_;    // exact identifier -> file
  IdIndex ids_;                                           // the same, for the scan
  std::vector<Slot> slots_;
  std::vector<Head> heads_;  // open addressing: the first slot of each file and entry
};

// The entity files written in list order, each from record 1, rewritten in
// place and cut after its last record: the bytes of a file deleted and
// written anew, without freeing and allocating every block again. Their
// records are gathered from the source a batch at a time (a bounded buffer,
// however large the source): the batch's record numbers in source order,
// records near each other read in one positioned read. Each batch's part of
// each file is then written on the pool from the one buffer, the failures
// reported in the order of the writing.
class EntityWriter {
 public:
  EntityWriter(StepContext& context, const SplitRow& row, FailureLog& failures)
      : context_(context), row_(row), failures_(failures), length_(static_cast<std::size_t>(row.recordLength)) {}

  void WriteAll(const SplitBuilder& builder, std::span<const EntityFile> files, RecordFile* source,
                std::size_t batchBytes) {
    const std::size_t perBatch = std::max<std::size_t>(1, batchBytes / length_);
    std::vector<std::int32_t> records;
    std::vector<std::size_t> ends;
    builder.RecordsByFile(records, ends);
    std::size_t f = 0, r = 0;
    while (f < files.size()) {
      // The next records in writing order, with the files they end or begin.
      batch_.clear();
      while (f < files.size() && batch_.size() < perBatch) {
        if (r == ends[f]) {
          batch_.push_back(Wanted{static_cast<std::int32_t>(f++), 0});  // the file is done
          continue;
        }
        batch_.push_back(Wanted{static_cast<std::int32_t>(f), records[r++]});
      }
      Gather(source);
      WriteBatch(files);
    }
  }

 private:
  static constexpr std::int64_t kGapBytes = 8 << 10;  // read through, not read apart
  static constexpr std::int64_t kRunBytes = 1 << 20;
  static constexpr std::int64_t kRunsBytes = 1 << 20;  // of the source, in the runs one worker reads at a time

  struct Wanted {
    std::int32_t file;
    std::int32_t record;  // 0: the end of the file
  };

  // An entity file being written; one whose records run on into the next
  // batch stays open until then.
  struct Output {
    platform::Result<RecordFile> file = Status::Fail("");
    bool writing = false;
    std::int64_t written = 0;
  };

  // One file's records in this batch: batch_[from, to).
  struct Part {
    const EntityFile* entity = nullptr;
    std::size_t from = 0, to = 0;
    bool begins = false, ends = false;
    Output output;
    FailureLog failures;
  };

  // Runs of the batch's records near each other in the source, each read in
  // one positioned read, one after the other: order_[from, to). A batch
  // holds tens of thousands of runs of a few records; handing each to the
  // pool on its own cost more than reading it.
  struct Runs {
    std::size_t from = 0, to = 0;
    FailureLog failures;
  };

  // The batch's records into records_, each at its place in the batch, the
  // runs read on the pool.
  void Gather(RecordFile* source) {
    records_.Resize(batch_.size() * length_);
    got_.assign(batch_.size(), 0);
    order_.clear();
    for (std::size_t i = 0; i < batch_.size(); ++i)
      if (batch_[i].record > 0) order_.push_back(static_cast<std::uint32_t>(i));
    if (source == nullptr) return;
    std::sort(order_.begin(), order_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return batch_[a].record < batch_[b].record; });
    std::size_t at = 0;
    prep::TaskPool& pool = context_.pool();
    pool.ForEachEntity(
        prep::EntityWork<Runs>{
            .prepare =
                [&](std::size_t, Runs& runs) {
                  if (at == order_.size()) return false;
                  runs.from = at;
                  const std::int32_t first = batch_[order_[at]].record;
                  do {
                    at = RunEnd(at);
                  } while (at < order_.size() &&
                           (batch_[order_[at]].record - first) * static_cast<std::int64_t>(length_) < kRunsBytes);
                  runs.to = at;
                  return true;
                },
            .work =
                [&](Runs& runs) {
                  // The runs are those RunEnd gives from runs.from, as above.
                  for (std::size_t i = runs.from; i < runs.to;) {
                    const std::size_t end = RunEnd(i);
                    ReadRun(*source, i, end, runs.failures);
                    i = end;
                  }
                },
            .finish =
                [&](std::size_t, Runs& runs) {
                  failures_.Take(runs.failures);
                  return true;
                },
        },
        2 * std::size_t{pool.threads()});
  }

  // The end of the run that begins at order_[i].
  std::size_t RunEnd(std::size_t i) const {
    const auto length = static_cast<std::int64_t>(length_);
    const std::int32_t first = batch_[order_[i]].record;
    std::size_t j = i + 1;
    while (j < order_.size()) {
      const std::int32_t next = batch_[order_[j]].record;
      const std::int32_t last = batch_[order_[j - 1]].record;
      if ((next - last - 1) * length > kGapBytes || (next - first + 1) * length > kRunBytes) break;
      ++j;
    }
    return j;
  }

  // The run order_[from, to).
  void ReadRun(RecordFile& source, std::size_t from, std::size_t to, FailureLog& failures) {
    // Each thread reads its runs through a buffer of its own.
    static thread_local platform::ByteBuffer bytes;
    const std::int32_t first = batch_[order_[from]].record;
    const std::int32_t last = batch_[order_[to - 1]].record;
    bytes.Resize(static_cast<std::size_t>(last - first + 1) * length_);
    auto read = source.ReadRun(first, last - first + 1, bytes.data());
    if (!read) {
      failures.Note(read.status());
    } else if (first + *read <= last) {
      failures.Note(Status::Fail(platform::ReadFailed(DosPath(row_.source).Spelling(), "途中で短くなりました")));
    }
    const std::int64_t whole = read ? *read : 0;
    for (std::size_t i = from; i < to; ++i) {
      const std::uint32_t k = order_[i];
      const std::int64_t r = batch_[k].record - first;
      if (r >= whole) continue;
      std::memcpy(records_.data() + k * length_, bytes.data() + static_cast<std::size_t>(r) * length_, length_);
      got_[k] = 1;
    }
  }

  void WriteBatch(std::span<const EntityFile> files) {
    std::size_t at = 0;
    context_.pool().ForEachEntity(prep::EntityWork<Part>{
        .prepare = [&](std::size_t, Part& part) { return NextPart(files, at, part); },
        .work = [this](Part& part) { Write(part); },
        .finish =
            [this, files](std::size_t, Part& part) {
              if (part.ends) context_.Progress(static_cast<std::uint64_t>(part.entity - files.data()) + 1, files.size());
              failures_.Take(part.failures);
              if (!part.ends) carried_ = std::move(part.output);
              return true;
            },
    });
  }

  // The part of the batch from `at` that belongs to one file.
  bool NextPart(std::span<const EntityFile> files, std::size_t& at, Part& part) {
    if (at >= batch_.size()) return false;
    const std::int32_t file = batch_[at].file;
    part.entity = &files[static_cast<std::size_t>(file)];
    part.from = at;
    part.begins = file != open_;
    if (!part.begins) part.output = std::move(carried_);
    while (at < batch_.size() && batch_[at].file == file && !part.ends) part.ends = batch_[at++].record == 0;
    part.to = at;
    open_ = part.ends ? -1 : file;
    return true;
  }

  void Write(Part& part) {
    Output& out = part.output;
    if (part.begins) {
      out.file =
          RecordFile::Open(context_.drive, DosPath(row_.folder, files::IdFileName(part.entity->id)), row_.recordLength);
      part.failures.Note(out.file.status(), row_.folder);
      out.writing = out.file.ok();
    }
    for (std::size_t k = part.from; k < part.to; ++k) {
      if (batch_[k].record == 0) {
        End(part);
      } else if (got_[k]) {
        Put(part, records_.view().substr(k * length_, length_));
      }
    }
  }

  // After a failed write the file gets nothing more.
  void Put(Part& part, std::string_view record) {
    Output& out = part.output;
    if (!out.writing) return;
    const Status wrote = out.file->Write(out.written + 1, record);
    part.failures.Note(wrote, row_.folder);
    if (wrote) {
      ++out.written;
    } else {
      out.writing = false;
    }
  }

  // The file and its buffers go at once: a part waits for its turn to be
  // reported with its memory given back.
  void End(Part& part) {
    Output& out = part.output;
    if (out.file) {
      part.failures.Note(out.file->Truncate(out.written), row_.folder);
      part.failures.Note(out.file->Close(), row_.folder);
    }
    out = Output{};
  }

  StepContext& context_;
  const SplitRow& row_;
  FailureLog& failures_;
  std::size_t length_;
  std::vector<Wanted> batch_;
  std::vector<std::uint32_t> order_;  // the batch's records in source order
  platform::ByteBuffer records_;
  std::vector<char> got_;   // a byte each: the runs set theirs side by side
  std::int32_t open_ = -1;  // the file whose records run on into the next batch
  Output carried_;
};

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

void RunSplit(StepContext& context, const SplitRow& row, std::size_t batchBytes) {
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
  auto source = RecordFile::OpenToRead(drive, DosPath(row.source), row.recordLength);
  failures.Note(source.status());
  if (source) {
    // Every record may take a slot, up to four index places and its entry.
    const Status fits = platform::CheckTableSize(source->Count(), platform::TableLimit(builder.BytesPerRecord()),
                                                 DosPath(row.source).Spelling());
    failures.Note(fits);
    if (fits) count = static_cast<std::int32_t>(source->Count());
  }
  builder.Expect(count);
  // The source a few megabytes at a time, each in one read and looked up on
  // the pool, taken in source order; a part that does not read whole is
  // read again at its turn record by record.
  const std::int32_t perPart = std::max(1, (4 << 20) / row.recordLength);
  std::string record;
  context.Phase("読み込み中");
  using Part = prep::RecordPart<std::vector<SplitBuilder::Looked>>;
  if (source)
    prep::ForEachRecordPart<std::vector<SplitBuilder::Looked>>(
        context.pool(), *source, count, perPart, 4,
        [&](Part& part) {
          if (!part.Whole()) return;
          part.extra.resize(static_cast<std::size_t>(part.size));
          for (std::int32_t k = 0; k < part.size; ++k)
            part.extra[static_cast<std::size_t>(k)] = builder.LookUp(part.Record(k));
        },
        [&](Part& part) {
          for (std::int32_t k = 0; k < part.size; ++k) {
            if (part.Whole()) {
              builder.Take(part.first + k, part.Record(k), part.extra[static_cast<std::size_t>(k)]);
            } else {
              const Status read = source->Read(part.first + k, record);
              failures.Note(read);
              if (read) builder.Take(part.first + k, record);
            }
            context.LetWindowSystemWork();
          }
          return true;
        });

  EntityWriter writer(context, row, failures);
  writer.WriteAll(builder, builder.files(), source ? &*source : nullptr, batchBytes);
  if (source) (void)source->Close();  // read only

  context.SetStatus(platform::StatusText(row.caption, count));
  failures.Report(context);
}

void HorseSplitStep(StepContext& context, FormStorage&) { RunSplit(context, kHorseSplit); }
void JockeySplitStep(StepContext& context, FormStorage&) { RunSplit(context, kJockeySplit); }
void DamSplitStep(StepContext& context, FormStorage&) { RunSplit(context, kDamSplit); }

}  // namespace kvl::conversion
