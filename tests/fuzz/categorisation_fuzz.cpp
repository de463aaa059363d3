// A categorisation over a factor file of any bytes: the factor-file reader,
// the six files the step writes, and the category and regression readers
// reading them back. Input: the factor file's bytes, then a byte choosing
// the surface.
//
// Properties: the factor file is read as its nearest whole number of
// 201-byte records, a short last one padded with blanks, and is left as it
// was; the totals say that many records and, for each factor, as many
// categories as it has distinct values; the category list holds those values
// (a double quote as a blank) with the count of records carrying each, the
// counts adding up to the records; the factors ordered by value are in
// ascending order, the others by falling count; each of the three
// regression files holds the totals and one line per record whose index of
// each factor names the category of the record's value, and whose target is
// the record's target speed or, when that is not a number, the line
// before's (0 on the first). Nothing is reported.
//
// Seeds: the first records of the factor files of the main job's three
// surfaces.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "category/categorisation.h"
#include "category/category_state.h"
#include "formats/category_files.h"
#include "formats/category_model.h"
#include "formats/files.h"
#include "formats/item_record.h"
#include "fuzz_check.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "support/fake_host.h"

namespace {

namespace fs = std::filesystem;
namespace cat = kvl::formats::category;
namespace files = kvl::formats::files;
namespace item = kvl::formats::item;
using kvl::category::CategoryTables;
using kvl::platform::DosPath;

constexpr std::size_t kLength = item::kLength;

bool SortedByValue(int p) { return p == 8 || p == 12 || p == 24 || p == 28; }

std::string Unquoted(std::string value) {
  for (char& c : value)
    if (c == '"') c = ' ';
  return value;
}

// The file `path` as the value reader hands it to `read`.
template <typename Read>
auto ReadBack(kvl::platform::Drive& drive, std::string_view path, Read read) {
  auto in = kvl::platform::ValueReader::Open(drive, DosPath(path));
  KVL_CHECK(in.ok());
  auto value = read(*in);
  if (!value) std::fprintf(stderr, "%s: %s\n", std::string(path).c_str(), value.why().c_str());
  KVL_CHECK(value.ok());
  return std::move(*value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int surface = in.ConsumeIntegralInRange(0, 2);
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  const fs::path top = kvl::fuzz::Scratch(), folder = top / "KVLQM7DPROJECT";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  const kvl::formats::Surface chosen = kvl::formats::kSurfaces[static_cast<std::size_t>(surface)];
  const files::SurfaceFiles& named = kvl::formats::FilesOf(chosen);
  const std::string factorFile(named.factorFile.substr(named.factorFile.rfind('\\') + 1));
  kvl::testing::WriteBytes(folder / factorFile, bytes);

  kvl::platform::Drive drive(top);
  kvl::testing::FakeHost host;
  kvl::prep::StepContext context(drive, host, [](std::string) {});
  kvl::category::CategoryState state(drive);
  int shown = 0;
  kvl::category::RunCategorisation(context, state, chosen,
                                   [&](const CategoryTables&) { ++shown; });
  KVL_CHECK(host.messages.empty());
  KVL_CHECK(shown == 1);
  KVL_CHECK(kvl::testing::ReadBytes(folder / factorFile) == bytes);

  // The records as the step reads them.
  const auto n = static_cast<std::size_t>(kvl::platform::NearestRecordCount(static_cast<std::int64_t>(bytes.size()),
                                                                            item::kLength));
  std::string records = bytes;
  records.resize(n * kLength, ' ');
  auto field = [&](std::size_t r, kvl::records::Field f) {
    return records.substr(r * kLength + static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
  };

  const files::CategoryFileSet& out = named.categorised;
  const cat::CategoryTotals totals = ReadBack(drive, out.totals, cat::ReadCategoryTotals);
  KVL_CHECK(totals.records == static_cast<std::int64_t>(n));
  cat::PerFactor<std::int32_t> total{};
  for (int p = 1; p <= cat::kFactors; ++p) total[static_cast<std::size_t>(p)] = totals.totals[static_cast<std::size_t>(p)].value_or(-1);
  const auto list = ReadBack(drive, out.categories, [&](auto& r) { return cat::ReadCategoryList(r, total); });
  const auto counts = ReadBack(drive, out.counts, [&](auto& r) { return cat::ReadCategoryCounts(r, total); });

  const CategoryTables& t = state.categories;
  for (int p = 1; p <= cat::kFactors; ++p) {
    const auto pi = static_cast<std::size_t>(p);
    std::map<std::string, std::int32_t> occurs;
    for (std::size_t r = 0; r < n; ++r) ++occurs[field(r, item::ItemField(p))];
    KVL_CHECK(total[pi] == static_cast<std::int32_t>(occurs.size()));
    // As written: each value with its count, the values unquoted.
    std::vector<std::pair<std::string, std::int32_t>> want, got;
    for (const auto& [value, count] : occurs) want.emplace_back(Unquoted(value), count);
    for (std::size_t k = 0; k < list[pi].size(); ++k) got.emplace_back(list[pi][k], counts[pi][k]);
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    KVL_CHECK(got == want);
    // The step's own tables in their final order.
    KVL_CHECK(t.CatValue[pi].size() == occurs.size() && t.CatCount[pi].size() == occurs.size());
    for (std::size_t k = 0; k < t.CatValue[pi].size(); ++k) {
      KVL_CHECK(occurs.at(t.CatValue[pi][k]) == t.CatCount[pi][k]);
      KVL_CHECK(Unquoted(t.CatValue[pi][k]) == list[pi][k] && t.CatCount[pi][k] == counts[pi][k]);
      if (k == 0) continue;
      if (SortedByValue(p)) {
        KVL_CHECK(t.CatValue[pi][k - 1] <= t.CatValue[pi][k]);
      } else {
        KVL_CHECK(t.CatCount[pi][k - 1] >= t.CatCount[pi][k]);
      }
    }
  }

  const std::string_view regressionFiles[] = {out.agari, out.pace, out.soha};
  const kvl::records::Field targets[] = {item::kAgariTarget, item::kPaceTarget, item::kSohaTarget};
  for (std::size_t i = 0; i < 3; ++i) {
    const cat::RegressionInput regression = ReadBack(drive, regressionFiles[i], cat::ReadRegressionInput);
    KVL_CHECK(regression.head.records == totals.records && regression.head.totals == totals.totals);
    KVL_CHECK(regression.lines.size() == n);
    std::string target = "0";
    for (std::size_t r = 0; r < n; ++r) {
      const cat::RegressionLine& line = regression.lines[r];
      if (auto text = cat::TargetSpeedText(field(r, targets[i]))) target = *text;
      KVL_CHECK(line.target == *kvl::platform::ToSingle(target));
      for (int p = 1; p <= cat::kFactors; ++p) {
        const auto pi = static_cast<std::size_t>(p);
        const std::int16_t k = line.indexes[pi - 1];
        KVL_CHECK(k >= 1 && k <= total[pi]);
        KVL_CHECK(t.CatValue[pi][static_cast<std::size_t>(k - 1)] == field(r, item::ItemField(p)));
      }
    }
  }
  return 0;
}
