#include "category/category_loading.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/category_files.h"
#include "formats/female_line.h"
#include "formats/files.h"
#include "formats/id_list.h"
#include "platform/messages.h"
#include "platform/text_file.h"

namespace kvl::category {

namespace files = formats::files;
namespace cat = formats::category;

using platform::DosPath;
using platform::Result;
using platform::Status;
using platform::ValueReader;

namespace {

// The files that could not be read, each with why.
class Unreadable {
 public:
  // A failed open: its text names the file.
  void Note(const std::string& why) { lines_.push_back(why); }
  // The file opened but does not hold what its format does.
  void Note(std::string_view file, const std::string& why) {
    lines_.push_back(platform::ReadFailed(DosPath(file).Spelling(), why));
  }
  void Take(Unreadable& other) {
    for (std::string& line : other.lines_) lines_.push_back(std::move(line));
    other.lines_.clear();
  }
  void Report(platform::Host& host) const {
    if (lines_.empty()) return;
    std::string text = "読めないファイルがあります。その表なしで開きます:";
    for (const std::string& line : lines_) text += "\n" + line;
    host.MessageBox(text);
  }

 private:
  std::vector<std::string> lines_;
};

Result<std::vector<std::array<std::string, 2>>> ReadStatusList(ValueReader& in) {
  std::vector<std::array<std::string, 2>> rows;
  // A row a line, as the list is written: grown once, not row by row.
  rows.reserve(static_cast<std::size_t>(std::count(in.bytes().begin(), in.bytes().end(), '\n')) + 1);
  while (auto id = in.Next()) {
    auto status = in.Next();
    if (!status) return Status::Fail("行の途中で終わっています（" + std::to_string(rows.size() + 1) + " 行目）");
    rows.push_back({std::move(*id), std::move(*status)});
  }
  return rows;
}

// Opens the file and passes it to `read`. A failure in either is noted and gives nullopt, so
// callers only have to skip storing the result.
template <typename T>
std::optional<T> ReadFile(platform::Drive& drive, std::string_view file, Unreadable& unreadable,
                          const std::function<Result<T>(ValueReader&)>& read) {
  auto in = ValueReader::Open(drive, DosPath(file));
  if (!in) {
    unreadable.Note(in.why());
    return std::nullopt;
  }
  auto value = read(*in);
  if (!value) {
    unreadable.Note(file, value.why());
    return std::nullopt;
  }
  return std::move(*value);
}

// The 1-based rows the model's tables keep: element 0 stands for a value
// the model does not know.
template <typename T>
void PutRows(std::array<std::vector<T>, cat::kFactors + 1>& into, cat::PerFactor<std::vector<T>>&& rows) {
  for (int p = 1; p <= cat::kFactors; ++p) {
    auto& row = into[static_cast<std::size_t>(p)];
    row.clear();
    row.reserve(rows[static_cast<std::size_t>(p)].size() + 1);
    // Values A and B become {empty, A, B}: category 1 sits at index 1, and index 0 can be read
    // like any other.
    row.push_back(T{});
    for (T& v : rows[static_cast<std::size_t>(p)]) row.push_back(std::move(v));
  }
}

void LoadModel(platform::Drive& drive, const files::CategoryFileSet& names, formats::SurfaceModel& model,
               Unreadable& unreadable) {
  model = formats::SurfaceModel{};
  // Without the totals nothing else can be split into its factors.
  auto totals = ReadFile<cat::PerFactor<std::int32_t>>(drive, names.totals, unreadable, cat::ReadModelTotals);
  if (!totals) return;
  model.CatTotal = *totals;
  // A file short of what the totals ask for names them: either may be wrong.
  const std::string from = DosPath(names.totals).Spelling();
  if (auto v = ReadFile<cat::PerFactor<std::vector<std::string>>>(
          drive, names.categories, unreadable,
          [&](ValueReader& in) { return cat::ReadCategoryList(in, *totals, from); }))
    PutRows(model.CatValue, std::move(*v));
  const std::pair<std::string_view, std::array<std::vector<float>, cat::kFactors + 1>*> weights[] = {
      {names.agari, &model.AgariWeight}, {names.pace, &model.PaceWeight}, {names.soha, &model.SohaWeight}};
  for (const auto& [file, rows] : weights)
    if (auto v = ReadFile<cat::PerFactor<std::vector<float>>>(
            drive, file, unreadable, [&](ValueReader& in) { return cat::ReadCategoryWeights(in, *totals, from); }))
      PutRows(*rows, std::move(*v));
  if (auto v = ReadFile<cat::PerFactor<std::vector<std::int32_t>>>(
          drive, names.counts, unreadable,
          [&](ValueReader& in) { return cat::ReadCategoryCounts(in, *totals, from); }))
    PutRows(model.CatCount, std::move(*v));
}

// Runs `work` for 0 .. count - 1 on the step's pool, nothing carried from one to the next.
void ForEachOnPool(prep::StepContext& context, std::size_t count, const std::function<void(std::size_t)>& work) {
  struct Index {
    std::size_t i = 0;
  };
  context.pool().ForEachEntity(prep::EntityWork<Index>{
      .prepare =
          [&](std::size_t i, Index& index) {
            index.i = i;
            return i < count;
          },
      .work = [&](Index& index) { work(index.i); },
      .finish = [](std::size_t, Index&) { return true; }});
}

}  // namespace

void LoadCategoryTables(prep::StepContext& context, CategoryState& state) {
  platform::Drive& drive = context.drive;
  context.Phase("読み込み中");

  // The tables are independent of each other: read side by side, each
  // noting its own unreadable files, said in this order at the end.
  std::optional<formats::FemaleLineParse> femaleLines;
  std::vector<std::function<void(Unreadable&)>> tables = {
      [&](Unreadable& unreadable) {
        state.HorseKey.clear();
        if (auto ids = formats::ReadIdList(drive, DosPath(files::kHorseList))) {
          state.HorseKey = std::move(*ids);
        } else {
          unreadable.Note(ids.why());
        }
      },
      [&](Unreadable& unreadable) {
        state.HorseStatusTable.clear();
        if (auto rows = ReadFile<std::vector<std::array<std::string, 2>>>(drive, files::kHorseStatusList, unreadable,
                                                                          ReadStatusList))
          state.HorseStatusTable = std::move(*rows);
      },
      // Read here, its blocks found in pieces on every thread below: the
      // largest of the tables by far.
      [&](Unreadable& unreadable) {
        state.FemaleLineTable = formats::FemaleLineFile();
        auto bytes = platform::ReadWholeFile(drive, DosPath(files::kFemaleLineFile));
        if (!bytes) {
          unreadable.Note(bytes.why());
          return;
        }
        femaleLines.emplace(std::move(*bytes), 4 * std::size_t{context.pool().threads()});
      },
  };
  constexpr std::size_t kFemaleLineTable = 2;
  for (formats::Surface s : formats::kSurfaces)
    tables.push_back([&drive, &state, s](Unreadable& unreadable) {
      LoadModel(drive, formats::FilesOf(s).model, state.models[formats::SurfaceIndex(s)], unreadable);
    });
  // Each table's unreadable files, said in the order of the tables.
  std::vector<Unreadable> noted(tables.size());
  ForEachOnPool(context, tables.size(), [&](std::size_t i) { tables[i](noted[i]); });
  if (femaleLines) {
    ForEachOnPool(context, femaleLines->pieces(), [&](std::size_t i) { femaleLines->Count(i); });
    femaleLines->Link();
    ForEachOnPool(context, femaleLines->pieces(), [&](std::size_t i) { femaleLines->Place(i); });
    if (auto blocks = femaleLines->Finish()) {
      state.FemaleLineTable = std::move(*blocks);
    } else {
      noted[kFemaleLineTable].Note(files::kFemaleLineFile, blocks.why());
    }
  }
  Unreadable unreadable;
  for (Unreadable& table : noted) unreadable.Take(table);
  // Hashed once here; the tables stay as they are while the form lives.
  state.modelIndex.emplace(state.models);
  state.context.modelIndex = &*state.modelIndex;

  unreadable.Report(context.host);
}

}  // namespace kvl::category
