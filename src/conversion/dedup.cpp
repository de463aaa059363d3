#include "conversion/dedup.h"

#include <string>
#include <vector>

#include "platform/record_file.h"
#include "platform/table_size.h"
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

KeyText BlankKey(std::span<const records::Field> key) {
  std::size_t width = 0;
  for (const records::Field& f : key) width += static_cast<std::size_t>(f.width);
  return KeyText(std::string(width, ' '));
}

bool KindKept(const DedupRow& row, std::string_view record) {
  if (row.kindsKept.empty()) return true;
  const std::string_view kind = FieldText(record, row.dataKind);
  return kind.size() == 1 && row.kindsKept.find(kind[0]) != std::string_view::npos;
}

}  // namespace

DedupResult Deduplicate(prep::StepContext& context, FormStorage& form, const DedupRow& row, prep::FailureLog& failures,
                        const std::function<void(std::int32_t, std::string_view)>& eachRaw) {
  platform::Drive& drive = context.drive;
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
    for (std::int32_t i = 1; i <= result.rawCount; ++i) {
      const platform::Status read = raw->Read(i, record);
      failures.Note(read);
      keys.push_back(read ? JoinedKey(record, row.key) : BlankKey(row.key));
      index.push_back(i);
      if (eachRaw) eachRaw(i, read ? std::string_view(record) : std::string_view());
      context.Progress(static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(result.rawCount));
    }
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

  const std::size_t compared =
      row.comparedLength > 0 ? static_cast<std::size_t>(row.comparedLength) : KeyText::kCapacity;
  auto differ = [&](std::size_t a, std::size_t b) { return keys[a].Prefix(compared) != keys[b].Prefix(compared); };
  // The chosen records come in key order, not file order: the raw file's
  // read-ahead windows follow them.
  auto take = [&](std::int32_t rawNumber) {
    const platform::Status read = raw->Read(rawNumber, record);
    failures.Note(read);
    if (!read || !KindKept(row, record)) return;
    failures.Note(out->Write(++result.written, record));
  };

  const auto n = static_cast<std::size_t>(result.rawCount);
  if (row.kept == RecordKept::kFirst) {
    for (std::size_t i = 0; i < n; ++i)
      if (differ(i, i + 1)) take(index[i + 1]);
  } else {
    for (std::size_t i = 1; i <= n; ++i)
      if (i == n || differ(i, i + 1)) take(index[i]);
  }
  // Cut as well: a delete that failed must not leave the previous tail.
  failures.Note(out->Truncate(result.written));
  failures.Note(out->Close());
  return result;
}

}  // namespace kvl::conversion
