#include "category/categorisation.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "category/category_index.h"
#include "category/surfaces.h"
#include "formats/files.h"
#include "formats/item_record.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "prep/failure_log.h"
#include "prep/sort.h"
#include "records/fields.h"

namespace kvl::category {

namespace files = formats::files;
namespace item = formats::item;

using platform::DosPath;
using platform::Status;

namespace {

// Sorted by their values rather than by their counts.
constexpr bool SortedByValue(int p) { return p == 8 || p == 12 || p == 24 || p == 28; }

constexpr std::size_t kRecordLength = static_cast<std::size_t>(item::kLength);

std::string_view RecordAt(std::string_view file, std::int64_t r) {
  return file.substr(static_cast<std::size_t>(r - 1) * kRecordLength, kRecordLength);
}

// The factor file's records 1 .. N, N the nearest whole number of records;
// a partial last record reads as blanks where the file ends. Each record
// takes its bytes and one category slot per factor while the step works.
platform::Result<std::string> ReadFactorFile(platform::Drive& drive, const DosPath& path) {
  auto bytes = platform::ReadWholeRecords(drive, path, item::kLength,
                                          item::kLength + catfiles::kFactors * std::int64_t{sizeof(std::uint16_t)});
  if (!bytes) return bytes.status();
  const std::int64_t n = platform::NearestRecordCount(static_cast<std::int64_t>(bytes->size()), item::kLength);
  bytes->resize(static_cast<std::size_t>(n) * kRecordLength, ' ');
  return bytes;
}

struct Discovery {
  // Each factor's values numbered in the order of first appearance.
  catfiles::PerFactor<ValueTable> values;
  RecordSlots slots;
  // Records of each factor whose value found no category.
  catfiles::PerFactor<std::int64_t> leftOut{};
};

// Factor p's distinct values in the order they first appear, with their
// counts; at most kMaxCategories of them, further values not counted.
void DiscoverFactor(std::string_view file, std::int64_t n, int p, CategoryTables& t, Discovery& d) {
  const auto pi = static_cast<std::size_t>(p);
  const records::Field f = item::ItemField(p);
  const auto width = static_cast<std::size_t>(f.width);
  auto& values = t.CatValue[pi];
  auto& counts = t.CatCount[pi];
  ValueTable& table = d.values[pi];
  auto& slots = d.slots[pi];
  slots.assign(static_cast<std::size_t>(n), 0);
  for (std::int64_t r = 0; r < n; ++r) {
    const std::size_t at = static_cast<std::size_t>(r) * kRecordLength + static_cast<std::size_t>(f.offset);
    const char* field = file.data() + at;
    // Sixteen bytes can be read but for the last records.
    const ValueTable::Key key = at + 16 <= file.size() ? ValueTable::PackPadded(field, width)
                                                       : ValueTable::Pack(std::string_view(field, width));
    std::int32_t k = table.Find(key);
    if (k == 0 && values.size() < static_cast<std::size_t>(catfiles::kMaxCategories)) {
      values.emplace_back(field, width);
      counts.push_back(0);
      k = static_cast<std::int32_t>(values.size());
      table.Insert(key, k);
    }
    if (k == 0) {
      ++d.leftOut[pi];
      continue;
    }
    ++counts[static_cast<std::size_t>(k - 1)];
    slots[static_cast<std::size_t>(r)] = static_cast<std::uint16_t>(k);
  }
  t.CatTotal[pi] = static_cast<std::int32_t>(values.size());
}

// Runs `work` for each factor 1 .. 30: the factors are independent of each
// other, side by side on the pool.
void ForEachFactor(prep::TaskPool& pool, const std::function<void(int p)>& work) {
  pool.ForEachEntity(prep::EntityWork<int>{.prepare =
                                               [](std::size_t i, int& p) {
                                                 p = static_cast<int>(i) + 1;
                                                 return p <= catfiles::kFactors;
                                               },
                                           .work = [&work](int& p) { work(p); },
                                           .finish = [](std::size_t, int&) { return true; }});
}

// Through working arrays of indexes 0 .. workingHigh, as the sort is given
// them: a range beyond them is left as it is.
void SortFactor(CategoryTables& t, int p, std::int32_t workingHigh) {
  const auto size = static_cast<std::size_t>(workingHigh) + 1;
  const auto pi = static_cast<std::size_t>(p);
  auto& values = t.CatValue[pi];
  auto& counts = t.CatCount[pi];
  const std::int32_t total = t.Total(p);
  const std::size_t copied = std::min(static_cast<std::size_t>(total), size - 1);
  std::vector<std::string> valueArray(size);
  std::vector<std::int32_t> countArray(size);
  for (std::size_t k = 1; k <= copied; ++k) {
    valueArray[k] = std::move(values[k - 1]);
    countArray[k] = counts[k - 1];
  }
  if (SortedByValue(p))
    prep::QuickSortAscending(valueArray, countArray, 1, total);
  else
    prep::QuickSortDescending(countArray, valueArray, 1, total);
  for (std::size_t k = 1; k <= copied; ++k) {
    values[k - 1] = std::move(valueArray[k]);
    counts[k - 1] = countArray[k];
  }
}

// A text file written whole by the step; what fails is noted, and a file
// that could not be created gets nothing.
class OutputFile {
 public:
  OutputFile(platform::Drive& drive, std::string_view path, prep::FailureLog& failures) : failures_(failures) {
    auto w = platform::TextWriter::Create(drive, DosPath(path));
    if (w) {
      writer_.emplace(std::move(*w));
    } else {
      failures_.Note(w.status());
    }
  }
  // Hands the buffered bytes over once they are many.
  void Add(std::string_view bytes) {
    pending_.append(bytes);
    if (pending_.size() >= kChunk) Flush();
  }
  std::string& pending() { return pending_; }
  void MaybeFlush() {
    if (pending_.size() >= kChunk) Flush();
  }
  void Close() {
    Flush();
    if (writer_) failures_.Note(writer_->Close());
    writer_.reset();
  }

 private:
  static constexpr std::size_t kChunk = 1 << 20;
  void Flush() {
    // After the first failure the file gets nothing more: one note each.
    if (writer_ && !pending_.empty()) {
      if (Status s = writer_->Write(pending_); !s) {
        failures_.Note(s);
        (void)writer_->Close();
        writer_.reset();
      }
    }
    pending_.clear();
  }
  prep::FailureLog& failures_;
  std::optional<platform::TextWriter> writer_;
  std::string pending_;
};

void WriteFiles(prep::TaskPool& pool, platform::Drive& drive, const files::CategoryFileSet& names,
                std::string_view file, std::int64_t n, CategoryTables& t, const Discovery& d,
                prep::FailureLog& failures) {
  {
    OutputFile list(drive, names.categories, failures);
    for (int p = 1; p <= catfiles::kFactors; ++p)
      for (std::int32_t k = 1; k <= t.Total(p); ++k)
        catfiles::AppendCategoryValue(list.pending(), t.CatValue[static_cast<std::size_t>(p)][static_cast<std::size_t>(k - 1)]);
    list.Close();
  }
  {
    OutputFile counts(drive, names.counts, failures);
    for (int p = 1; p <= catfiles::kFactors; ++p)
      for (std::int32_t k = 1; k <= t.Total(p); ++k)
        catfiles::AppendCount(counts.pending(), t.CatCount[static_cast<std::size_t>(p)][static_cast<std::size_t>(k - 1)]);
    counts.Close();
  }

  std::string head;
  catfiles::AppendTotalsHeader(head, n);
  for (int p = 1; p <= catfiles::kFactors; ++p) catfiles::AppendTotal(head, t.CatTotal[static_cast<std::size_t>(p)]);
  {
    OutputFile totals(drive, names.totals, failures);
    totals.Add(head);
    totals.Close();
  }

  std::array<OutputFile, 3> regression = {OutputFile(drive, names.agari, failures),
                                          OutputFile(drive, names.pace, failures),
                                          OutputFile(drive, names.soha, failures)};
  for (OutputFile& f : regression) f.Add(head);
  static constexpr std::array<records::Field, 3> kTargets = {item::kAgariTarget, item::kPaceTarget, item::kSohaTarget};
  // A target that is not a number repeats the one written on the line before.
  std::array<std::string, 3> target = {"0", "0", "0"};
  const CategoryIndex index(t, d.values);
  // The indexes of a run of records are worked out beside those of other
  // runs; the lines, whose targets carry from one to the next, are written
  // in record order.
  struct Run {
    std::int64_t first = 0, last = 0;
    std::string indexes;
    std::vector<std::size_t> ends;  // each record's end in `indexes`
    std::array<std::int16_t, catfiles::kFactors> lastIndexes{};
  };
  constexpr std::int64_t kRecordsPerRun = 1024;
  pool.ForEachEntity(prep::EntityWork<Run>{
      .prepare =
          [&](std::size_t i, Run& run) {
            run.first = static_cast<std::int64_t>(i) * kRecordsPerRun + 1;
            run.last = std::min(n, run.first + kRecordsPerRun - 1);
            return run.first <= n;
          },
      .work =
          [&](Run& run) {
            for (std::int64_t r = run.first; r <= run.last; ++r) {
              IndexItemCategories(index, d.slots, r, run.lastIndexes);
              catfiles::AppendRegressionIndexes(run.indexes, run.lastIndexes);
              run.ends.push_back(run.indexes.size());
            }
          },
      .finish =
          [&](std::size_t, Run& run) {
            std::size_t from = 0;
            for (std::int64_t r = run.first; r <= run.last; ++r) {
              const std::string_view record = RecordAt(file, r);
              const std::size_t to = run.ends[static_cast<std::size_t>(r - run.first)];
              const std::string_view indexes = std::string_view(run.indexes).substr(from, to - from);
              from = to;
              for (std::size_t i = 0; i < 3; ++i) {
                if (auto text = catfiles::TargetSpeedText(records::FieldText(record, kTargets[i])))
                  target[i] = std::move(*text);
                catfiles::AppendRegressionLine(regression[i].pending(), target[i], indexes);
                regression[i].MaybeFlush();
              }
            }
            t.CatIdx = run.lastIndexes;
            return true;
          }});
  for (OutputFile& f : regression) f.Close();
}

}  // namespace

void RunCategorisation(prep::StepContext& context, CategoryState& state, formats::Surface surface,
                       const ShowCategories& show) {
  const files::SurfaceFiles& names = formats::FilesOf(surface);
  platform::Drive& drive = context.drive;

  // Every press starts again, totals included: a factor's total never
  // describes another press's list.
  CategoryTables& t = state.categories;
  t = CategoryTables{};

  // The jumps file is read back under another spelling; the names are
  // matched without regard to case, so the bytes of the first reading serve.
  // Without its factor file the step writes nothing: six files of no
  // categories would stand for the last categorisation's.
  const DosPath factorPath(names.factorFile);
  const std::string runSetUp = "先に「" + std::string(RowOf(surface).setupCaption) + "」を実行してください";
  if (!drive.FolderExists(DosPath(files::kDataFolder))) {
    context.NameMissingFolders();
    return;
  }
  if (!drive.Exists(factorPath)) {
    context.Fail(runSetUp);
    return;
  }
  auto file = ReadFactorFile(drive, factorPath);
  if (!file) {
    context.Fail(file.why() + "\n" + runSetUp);
    return;
  }
  const std::int64_t n = static_cast<std::int64_t>(file->size() / kRecordLength);

  Discovery d;
  prep::TaskPool& pool = context.pool();
  ForEachFactor(pool, [&](int p) { DiscoverFactor(*file, n, p, t, d); });
  ForEachFactor(pool, [&](int p) { SortFactor(t, p, RowOf(surface).workingHigh); });

  prep::FailureLog failures(drive);
  WriteFiles(pool, drive, names.categorised, *file, n, t, d, failures);
  if (n > 0) {
    const std::string_view last = RecordAt(*file, n);
    std::copy(last.begin(), last.end(), state.context.ItemRec.begin());
  }

  if (show) show(t);

  std::string leftOut;
  for (int p = 1; p <= catfiles::kFactors; ++p)
    if (const std::int64_t k = d.leftOut[static_cast<std::size_t>(p)]) {
      if (!leftOut.empty()) leftOut += '\n';
      leftOut += "因子 " + platform::DecimalText(p) + ": 値が " + platform::DecimalText(catfiles::kMaxCategories) +
                 " 種類を超え、" + platform::DecimalText(k) + " 件をカテゴリーに数えていません";
    }
  if (!leftOut.empty()) context.host.MessageBox(leftOut);
  failures.Report(context.host);
}

}  // namespace kvl::category
