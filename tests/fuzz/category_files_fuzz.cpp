// The category files' readers and writers (formats/category_files.h): the
// model's totals, the category, count and weight lists, the totals with
// their header, and the regression input. Input: a mode byte, then either
// the file's bytes with the totals to split them by, or values to write.
//
// Bytes: each reader succeeds exactly when the file's values, taken in
// order as the value reader gives them, hold what its format asks for at
// each place (so many, and each converting); it then gives those values, and
// a failure says where. Written files: every value written reads back (a
// double quote in a category value as a blank, a weight and a target as
// the number of their text, which reads back as the same text), a total
// never set as unset; a total outside 0 .. 6000 and a list without its last
// line are failures.
//
// Seeds: pieces of the generator's category model and of a categorisation's
// totals and regression files.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/category_files.h"
#include "fuzz_check.h"
#include "platform/convert.h"
#include "platform/text_file.h"

namespace {

namespace cat = kvl::formats::category;
using kvl::platform::ToInt16;
using kvl::platform::ToInt32;
using kvl::platform::ToSingle;
using kvl::platform::ValueReader;

std::vector<std::string> Values(const std::string& bytes) {
  ValueReader reader(bytes);
  std::vector<std::string> out;
  while (auto v = reader.Next()) out.push_back(std::move(*v));
  return out;
}

bool IsTotal(const std::string& v) {
  const auto n = ToInt32(v);
  return n && *n >= 0 && *n <= cat::kMaxCategories;
}

// Reads `bytes` with each reader and checks it against the flat values.
void CheckBytes(const std::string& bytes, const cat::PerFactor<std::int32_t>& totals) {
  const std::vector<std::string> v = Values(bytes);
  auto reader = [&] { return ValueReader(bytes); };

  {
    ValueReader in = reader();
    const auto model = cat::ReadModelTotals(in);
    bool want = v.size() >= cat::kFactors;
    for (std::size_t p = 0; want && p < cat::kFactors; ++p) want = IsTotal(v[p]);
    KVL_CHECK(model.ok() == want);
    if (model.ok())
      for (int p = 1; p <= cat::kFactors; ++p)
        KVL_CHECK((*model)[static_cast<std::size_t>(p)] == *ToInt32(v[static_cast<std::size_t>(p - 1)]));
    else
      KVL_CHECK(!model.why().empty());
  }

  // The header "N,30" and thirty totals, each empty (never set) or a total.
  const std::size_t headLength = 2 + cat::kFactors;
  bool headOk = v.size() >= headLength && ToInt32(v[0]) && *ToInt32(v[0]) >= 0 && ToInt32(v[1]) == cat::kFactors;
  for (std::size_t i = 2; headOk && i < headLength; ++i) headOk = v[i].empty() || IsTotal(v[i]);
  auto checkHead = [&](const cat::CategoryTotals& head) {
    KVL_CHECK(head.records == *ToInt32(v[0]));
    for (int p = 1; p <= cat::kFactors; ++p) {
      const std::string& text = v[static_cast<std::size_t>(p) + 1];
      const cat::Total& total = head.totals[static_cast<std::size_t>(p)];
      KVL_CHECK(text.empty() ? !total.has_value() : total == ToInt32(text));
    }
  };
  {
    ValueReader in = reader();
    const auto head = cat::ReadCategoryTotals(in);
    KVL_CHECK(head.ok() == headOk);
    if (head.ok()) checkHead(*head);
  }
  {
    ValueReader in = reader();
    const auto regression = cat::ReadRegressionInput(in);
    constexpr std::size_t kLine = 1 + cat::kFactors;
    bool want = headOk && (v.size() - headLength) % kLine == 0;
    for (std::size_t i = headLength; want && i < v.size(); ++i)
      want = (i - headLength) % kLine == 0 ? ToSingle(v[i]).has_value() : ToInt16(v[i]).has_value();
    KVL_CHECK(regression.ok() == want);
    if (regression.ok()) {
      checkHead(regression->head);
      KVL_CHECK(regression->lines.size() == (v.size() - headLength) / kLine);
      for (std::size_t l = 0; l < regression->lines.size(); ++l) {
        const std::size_t at = headLength + l * kLine;
        KVL_CHECK(regression->lines[l].target == *ToSingle(v[at]));
        for (std::size_t p = 0; p < cat::kFactors; ++p)
          KVL_CHECK(regression->lines[l].indexes[p] == *ToInt16(v[at + 1 + p]));
      }
    }
  }

  // The lists: totals[p] values of each factor in turn.
  std::size_t need = 0;
  for (int p = 1; p <= cat::kFactors; ++p) need += static_cast<std::size_t>(totals[static_cast<std::size_t>(p)]);
  auto checkList = [&](const auto& read, auto convert) {
    bool want = v.size() >= need;
    for (std::size_t i = 0; want && i < need; ++i) want = convert(v[i]).has_value();
    KVL_CHECK(read.ok() == want);
    if (!read.ok()) return;
    std::size_t i = 0;
    for (int p = 1; p <= cat::kFactors; ++p) {
      const auto& row = (*read)[static_cast<std::size_t>(p)];
      KVL_CHECK(row.size() == static_cast<std::size_t>(totals[static_cast<std::size_t>(p)]));
      for (const auto& value : row) KVL_CHECK(value == *convert(v[i++]));
    }
  };
  {
    ValueReader in = reader();
    checkList(cat::ReadCategoryList(in, totals), [](const std::string& s) { return std::optional<std::string>(s); });
  }
  {
    ValueReader in = reader();
    checkList(cat::ReadCategoryCounts(in, totals), [](const std::string& s) { return ToInt32(s); });
  }
  {
    ValueReader in = reader();
    checkList(cat::ReadCategoryWeights(in, totals), [](const std::string& s) { return ToSingle(s); });
  }
}

// A weight or a target of the size the models hold.
float Weight(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? 0.0f : in.ConsumeFloatingPointInRange<float>(-1e6f, 1e6f);
}

void CheckWritten(FuzzedDataProvider& in) {
  cat::PerFactor<std::int32_t> totals{};
  cat::PerFactor<std::vector<std::string>> values;
  cat::PerFactor<std::vector<std::int32_t>> counts;
  cat::PerFactor<std::vector<float>> weights;
  std::string list, countList, weightList, modelTotals;
  // Where each list's last line starts.
  std::size_t listLast = 0, countLast = 0, weightLast = 0;
  for (int p = 1; p <= cat::kFactors; ++p) {
    const auto pi = static_cast<std::size_t>(p);
    totals[pi] = in.ConsumeIntegralInRange<std::int32_t>(0, p < 4 ? 4 : 1);
    cat::AppendCount(modelTotals, totals[pi]);
    for (std::int32_t k = 0; k < totals[pi]; ++k) {
      std::string value = in.ConsumeRandomLengthString(12);
      listLast = list.size();
      cat::AppendCategoryValue(list, value);
      for (char& c : value)
        if (c == '"') c = ' ';
      values[pi].push_back(value);
      counts[pi].push_back(in.ConsumeIntegral<std::int32_t>());
      countLast = countList.size();
      cat::AppendCount(countList, counts[pi].back());
      weights[pi].push_back(Weight(in));
      weightLast = weightList.size();
      cat::AppendWeight(weightList, weights[pi].back());
    }
  }
  {
    ValueReader back(modelTotals);
    const auto read = cat::ReadModelTotals(back);
    KVL_CHECK(read.ok() && *read == totals);
  }
  {
    // One total at or past the ends of 0 .. 6000.
    const int p = in.ConsumeIntegralInRange(1, cat::kFactors);
    const std::int32_t edge = in.ConsumeIntegralInRange(-2, 2) + (in.ConsumeBool() ? cat::kMaxCategories : 0);
    std::string edged;
    for (int q = 1; q <= cat::kFactors; ++q) cat::AppendCount(edged, q == p ? edge : totals[static_cast<std::size_t>(q)]);
    ValueReader back(edged);
    KVL_CHECK(cat::ReadModelTotals(back).ok() == (edge >= 0 && edge <= cat::kMaxCategories));
  }
  {
    ValueReader back(list);
    const auto read = cat::ReadCategoryList(back, totals);
    KVL_CHECK(read.ok() && *read == values);
  }
  {
    ValueReader back(countList);
    const auto read = cat::ReadCategoryCounts(back, totals);
    KVL_CHECK(read.ok() && *read == counts);
  }
  {
    ValueReader back(weightList);
    const auto read = cat::ReadCategoryWeights(back, totals);
    KVL_CHECK(read.ok());
    for (int p = 1; p <= cat::kFactors; ++p) {
      const auto pi = static_cast<std::size_t>(p);
      for (std::size_t k = 0; k < weights[pi].size(); ++k) {
        const float got = (*read)[pi][k];
        KVL_CHECK(got == *ToSingle(cat::SingleText(weights[pi][k])));
        KVL_CHECK(cat::SingleText(got) == cat::SingleText(weights[pi][k]));
      }
    }
  }
  // Without its last line a list is one value short.
  if (!list.empty()) {
    ValueReader shortList(list.substr(0, listLast)), shortCounts(countList.substr(0, countLast)),
        shortWeights(weightList.substr(0, weightLast));
    KVL_CHECK(!cat::ReadCategoryList(shortList, totals).ok());
    KVL_CHECK(!cat::ReadCategoryCounts(shortCounts, totals).ok());
    KVL_CHECK(!cat::ReadCategoryWeights(shortWeights, totals).ok());
  }

  // A categorisation's totals and regression input.
  cat::CategoryTotals head;
  head.records = in.ConsumeIntegralInRange<std::int64_t>(0, 3);
  std::string regression;
  cat::AppendTotalsHeader(regression, head.records);
  bool inRange = true;
  for (int p = 1; p <= cat::kFactors; ++p) {
    if (in.ConsumeBool()) {
      const std::int32_t total = in.ConsumeIntegralInRange(-1, cat::kMaxCategories + 1);
      inRange = inRange && total >= 0 && total <= cat::kMaxCategories;
      head.totals[static_cast<std::size_t>(p)] = total;
    }
    cat::AppendTotal(regression, head.totals[static_cast<std::size_t>(p)]);
  }
  std::vector<cat::RegressionLine> lines(static_cast<std::size_t>(head.records));
  for (cat::RegressionLine& line : lines) {
    line.target = Weight(in);
    for (std::int16_t& i : line.indexes) i = in.ConsumeIntegral<std::int16_t>();
    cat::AppendRegressionLine(regression, line.target, line.indexes);
  }
  ValueReader back(regression);
  const auto read = cat::ReadRegressionInput(back);
  KVL_CHECK(read.ok() == inRange);
  if (!inRange) return;
  KVL_CHECK(read->head.records == head.records && read->head.totals == head.totals);
  KVL_CHECK(read->lines.size() == lines.size());
  for (std::size_t l = 0; l < lines.size(); ++l) {
    KVL_CHECK(read->lines[l].indexes == lines[l].indexes);
    KVL_CHECK(cat::SingleText(read->lines[l].target) == cat::SingleText(lines[l].target));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeIntegralInRange(0, 3) == 0) {
    CheckWritten(in);
    return 0;
  }
  cat::PerFactor<std::int32_t> totals{};
  for (int p = 1; p <= cat::kFactors; ++p) totals[static_cast<std::size_t>(p)] = in.ConsumeIntegralInRange(0, 3);
  CheckBytes(in.ConsumeRemainingBytesAsString(), totals);
  return 0;
}
