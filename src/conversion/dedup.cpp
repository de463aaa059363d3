#include "conversion/dedup.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_buffer.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "prep/record_parts.h"
#include "prep/sort.h"
#include "records/fields.h"

namespace kvl::conversion {

using prep::KeyText;
using records::FieldText;

namespace {

using platform::DosPath;
using platform::RecordFile;

KeyText JoinedKey(std::string_view record, std::span<const records::Field> key) {
  KeyText text;
  for (const records::Field& f : key) text.Append(FieldText(record, f));
  return text;
}

// Key for a record that could not be read, as wide as the row's key fields together: fields of 4
// and 6 bytes give ten spaces. Unreadable records thus fall into one run instead of taking the
// previous record's key.
KeyText BlankKey(std::span<const records::Field> key) {
  std::size_t width = 0;
  for (const records::Field& f : key) width += static_cast<std::size_t>(f.width);
  return KeyText(std::string(width, ' '));
}

// Kinds are compared as single characters: "12" accepts kind "1" or kind "2", and a kind text of
// any other length is refused.
bool KindKept(const DedupRow& row, std::string_view record) {
  if (row.kindsKept.empty()) return true;
  const std::string_view kind = FieldText(record, row.dataKind);
  return kind.size() == 1 && row.kindsKept.find(kind[0]) != std::string_view::npos;
}

// Records read at once, on the pool, in either pass: about a megabyte.
constexpr std::int32_t kRecordsAtOnce = 2048;
// Chosen records this near each other in the raw file are read in one go.
constexpr std::int64_t kGapBytes = 8 << 10;
constexpr std::int64_t kRunBytes = 256 << 10;

// The memory of a run of chosen records between prepare and finish. There
// is one for each place of the pool's window: a run's buffers are those of
// the run before it in the same place, never allocated and given back again
// (which costs page faults and a flush of every core's address cache each
// time).
struct RunSpace {
  platform::ByteBuffer bytes;
  std::vector<char> got;
};

class RunSpaces {
 public:
  explicit RunSpaces(std::size_t window) : spaces_(window) {}
  RunSpace* For(std::size_t i) { return &spaces_[i % spaces_.size()]; }

 private:
  std::vector<RunSpace> spaces_;
};

// Chosen records chosen[from, to) in output order, gathered on a worker.
// A record not gathered (got 0) is read again on the calling thread.
struct ChosenRun {
  std::size_t from = 0;
  std::size_t to = 0;
  RunSpace* space = nullptr;
};

void GatherChosen(RecordFile& raw, std::span<const std::int32_t> chosen, ChosenRun& run, std::size_t length) {
  const std::size_t n = run.to - run.from;
  RunSpace& space = *run.space;
  space.bytes.Resize(n * length);
  space.got.assign(n, 0);
  // By their place in the file, so that neighbours are read together.
  thread_local std::vector<std::uint32_t> order;
  thread_local platform::ByteBuffer bytes;
  order.resize(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = static_cast<std::uint32_t>(k);
  auto number = [&](std::uint32_t k) { return chosen[run.from + k]; };
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return number(a) < number(b); });
  const auto len = static_cast<std::int64_t>(length);
  for (std::size_t i = 0; i < n;) {
    const std::int32_t first = number(order[i]);
    std::size_t j = i + 1;
    while (j < n && (number(order[j]) - number(order[j - 1]) - 1) * len <= kGapBytes &&
           (number(order[j]) - first + 1) * len <= kRunBytes)
      ++j;
    const std::int32_t last = number(order[j - 1]);
    bytes.Resize(static_cast<std::size_t>(last - first + 1) * length);
    const auto read = raw.ReadRun(first, last - first + 1, bytes.data());
    const std::int64_t whole = read ? *read : 0;
    for (std::size_t k = i; k < j; ++k) {
      const std::int64_t r = number(order[k]) - first;
      if (r >= whole) continue;
      std::memcpy(space.bytes.data() + order[k] * length, bytes.data() + static_cast<std::size_t>(r) * length,
                  length);
      space.got[order[k]] = 1;
    }
    i = j;
  }
}

}  // namespace

// Both passes read on the pool and hand over in file order (the keys) and in
// output order (the chosen records); every key, message, progress count and
// write happens on the calling thread in the order of one thread. A record
// the workers could not read whole is read there again the one-thread way.
DedupResult Deduplicate(prep::StepContext& context, FormStorage& form, const DedupRow& row, prep::FailureLog& failures,
                        const std::function<void(std::int32_t, std::string_view)>& eachRaw) {
  platform::Drive& drive = context.drive;
  prep::TaskPool& pool = context.pool();
  // Two runs for each worker in either pass.
  const std::size_t window = 2 * std::size_t{pool.threads()};
  RunSpaces spaces(window);
  const auto length = static_cast<std::size_t>(row.recordLength);
  DedupResult result;

  // Keys of every raw record; entry 0 stays empty, so the first sorted key
  // always differs from the one before it.
  std::vector<KeyText> keys(1);
  std::vector<std::int32_t> index(1, 0);
  std::string record;
  if (auto raw = RecordFile::OpenToRead(drive, DosPath(row.rawFile), row.recordLength); !raw) {
    failures.Note(raw.status());
  } else {
    // Each record takes a key and an index entry, checked before either is made.
    const std::int64_t count = raw->Count();
    const platform::Status fits = platform::CheckTableSize(
        count, platform::TableLimit(sizeof(KeyText) + sizeof(std::int32_t)) - 1, DosPath(row.rawFile).Spelling());
    failures.Note(fits);
    if (fits) result.rawCount = static_cast<std::int32_t>(count);
    // Added one by one: a table sized first would be filled with empty keys
    // only to be overwritten.
    keys.reserve(static_cast<std::size_t>(result.rawCount) + 1);
    index.reserve(keys.capacity());
    using Part = prep::RecordPart<std::vector<KeyText>>;
    prep::ForEachRecordPart<std::vector<KeyText>>(
        pool, *raw, result.rawCount, kRecordsAtOnce, window,
        [&](Part& part) {
          part.extra.clear();
          for (std::int64_t k = 0; k < part.whole; ++k) part.extra.push_back(JoinedKey(part.Record(k), row.key));
        },
        [&](Part& part) {
          for (std::int32_t k = 0; k < part.size; ++k) {
            const std::int32_t i = part.first + k;
            std::string_view seen;
            if (k < part.whole) {
              keys.push_back(part.extra[static_cast<std::size_t>(k)]);
              if (eachRaw) seen = part.Record(k);
            } else {
              const platform::Status read = raw->Read(i, record);
              failures.Note(read);
              keys.push_back(read ? JoinedKey(record, row.key) : BlankKey(row.key));
              if (read) seen = record;
            }
            index.push_back(i);
            if (eachRaw) eachRaw(i, seen);
            context.Progress(static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(result.rawCount));
          }
          return true;
        });
  }
  form.RecordCount = result.rawCount;

  context.Phase("並べ替え中");
  if (row.direction == SortDirection::kAscending) {
    prep::QuickSortAscending(keys, index, 1, result.rawCount);
  } else {
    prep::QuickSortDescending(keys, index, 1, result.rawCount);
  }

  context.Phase("書き込み中");
  if (row.deleteOutputFirst) (void)drive.Delete(DosPath(row.outputFile));  // a missing file is fine
  auto raw = RecordFile::OpenToRead(drive, DosPath(row.rawFile), row.recordLength);
  auto out = RecordFile::Open(drive, DosPath(row.outputFile), row.recordLength);
  failures.Note(out.status());
  if (!raw || !out) return result;

  // The record of each run of equal keys, in key order.
  const std::size_t compared =
      row.comparedLength > 0 ? static_cast<std::size_t>(row.comparedLength) : KeyText::kCapacity;
  auto differ = [&](std::size_t a, std::size_t b) { return keys[a].Prefix(compared) != keys[b].Prefix(compared); };
  std::vector<std::int32_t> chosen;
  const auto n = static_cast<std::size_t>(result.rawCount);
  if (row.kept == RecordKept::kFirst) {
    for (std::size_t i = 0; i < n; ++i)
      if (differ(i, i + 1)) chosen.push_back(index[i + 1]);
  } else {
    for (std::size_t i = 1; i <= n; ++i)
      if (i == n || differ(i, i + 1)) chosen.push_back(index[i]);
  }
  std::vector<KeyText>().swap(keys);
  std::vector<std::int32_t>().swap(index);

  // The chosen records come in key order, not file order: each run of them
  // is gathered by the places they have in the raw file.
  pool.ForEachEntity(
      prep::EntityWork<ChosenRun>{
          .prepare =
              [&](std::size_t i, ChosenRun& run) {
                run.from = i * kRecordsAtOnce;
                if (run.from >= chosen.size()) return false;
                run.to = std::min(chosen.size(), run.from + kRecordsAtOnce);
                run.space = spaces.For(i);
                return true;
              },
          .work = [&](ChosenRun& run) { GatherChosen(*raw, chosen, run, length); },
          .finish =
              [&](std::size_t, ChosenRun& run) {
                for (std::size_t k = 0; k < run.to - run.from; ++k) {
                  std::string_view taken;
                  if (run.space->got[k]) {
                    taken = run.space->bytes.view().substr(k * length, length);
                  } else {
                    const platform::Status read = raw->Read(chosen[run.from + k], record);
                    failures.Note(read);
                    if (!read) continue;
                    taken = record;
                  }
                  if (!KindKept(row, taken)) continue;
                  failures.Note(out->Write(++result.written, taken));
                }
                return true;
              },
      },
      window);
  // Cut as well: a delete that failed must not leave the previous tail.
  failures.Note(out->Truncate(result.written));
  failures.Note(out->Close());
  return result;
}

}  // namespace kvl::conversion
