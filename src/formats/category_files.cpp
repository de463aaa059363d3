/*
 * Writes and reads the texts of per-factor totals, category lists, counts, weights and regression
 * lines. The Append functions add to the caller's string, with CRLF line ends. The Read functions
 * take values one after another from the caller's ValueReader, each call starting where the last
 * one stopped, and the lists need totals read beforehand to know how many values belong to each
 * factor. Reading stops at the first missing or unacceptable value with a message saying where.
 */
#include "formats/category_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/convert.h"

namespace kvl::formats::category {

using platform::Result;
using platform::Status;
using platform::ValueReader;

void AppendCategoryValue(std::string& out, std::string_view value) {
  platform::AppendQuoted(out, value);
  out.append("\r\n");
}

void AppendCount(std::string& out, std::int64_t count) {
  out.append(std::to_string(count));
  out.append("\r\n");
}

void AppendTotal(std::string& out, Total total) {
  // An unset total becomes an empty line, distinct from a total of 0; ReadTotalsBlock passes over
  // an empty value without setting its slot.
  if (total) out.append(std::to_string(*total));
  out.append("\r\n");
}

void AppendTotalsHeader(std::string& out, std::int64_t records) {
  out.append(std::to_string(records));
  out.push_back(',');
  out.append(std::to_string(kFactors));
  out.append("\r\n");
}

void AppendWeight(std::string& out, float weight) {
  out.append(SingleText(weight));
  out.append("\r\n");
}

void AppendRegressionLine(std::string& out, float target, std::span<const std::int16_t, kFactors> indexes) {
  out.append(SingleText(target));
  for (std::int16_t i : indexes) {
    out.push_back(',');
    out.append(std::to_string(i));
  }
  out.append("\r\n");
}

void AppendRegressionIndexes(std::string& out, std::span<const std::int16_t, kFactors> indexes) {
  // Comma and at most six characters each.
  char line[kFactors * 7 + 2];
  char* at = line;
  for (std::int16_t i : indexes) {
    *at++ = ',';
    // Six characters hold the longest value, "-32768", so to_chars cannot run out of room; the
    // pointer it returns is where the next comma goes.
    at = std::to_chars(at, at + 6, i).ptr;
  }
  *at++ = '\r';
  *at++ = '\n';
  out.append(line, at);
}

// `indexes` must bring its own leading comma and line end, as AppendRegressionIndexes writes them,
// and `target` neither.
void AppendRegressionLine(std::string& out, std::string_view target, std::string_view indexes) {
  out.append(target);
  out.append(indexes);
}

std::optional<std::string> TargetSpeedText(std::string_view target) {
  const bool sevenDigits =
      target.size() == 7 && std::all_of(target.begin(), target.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Seven digits count hundred-thousandths, so the point falls after the second: "5730000" gives
  // "57.3", "0050000" gives ".5" and "6000000" gives "60".
  if (sevenDigits) {
    // Exactly what the single-precision quotient gives at seven significant
    // digits, without going through it.
    std::string_view whole = target.substr(0, 2), fraction = target.substr(2);
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    if (whole.empty() && fraction.empty()) return std::string("0");
    std::string text(whole);
    if (!fraction.empty()) {
      text.push_back('.');
      text.append(fraction);
    }
    return text;
  }
  // Text of another length or with other characters goes through the division; what is no number
  // gives no value rather than "0".
  const auto number = platform::NumberOf(target);
  if (!number) return std::nullopt;
  return PlainSingleText(static_cast<float>(*number / 100000.0));
}

namespace {

std::string SingleDigits(float value, bool exponentForm) {
  // Negative zero, infinities and NaN come out as "0" too; the last two would print without the
  // digits and exponent parsed below.
  if (value == 0 || !std::isfinite(value)) return "0";
  // Seven significant digits of the single-precision value, as digits and a
  // decimal exponent.
  char buffer[32];
  // Rounding happens before the exponent is taken, so the two agree: 57.3 prints as
  // "5.730000e+01", which leaves digits "573" and exponent 1.
  std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value));
  std::string text = buffer;
  const std::size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  const bool negative = text.front() == '-';
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (text[i] != '.') digits.push_back(text[i]);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  // Exponents -5 to 6 stay plain: 0.00001 gives ".00001", but 0.000001 gives "1E-06" and 12345678
  // gives "1.234568E+07". Without `exponentForm` every size is written plain, filled up with
  // zeros.
  if (exponentForm && (exponent >= 7 || exponent < -5)) {
    // Beyond the plain form: mantissa and a signed two-digit exponent.
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + exp;
  }
  if (exponent < 0) {
    // No zero stands before the point: 0.05 has exponent -2 and digits "5", so one zero is put in
    // and the text is ".05".
    out += "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    return out;
  }
  // The number of digits before the point. For 1200 it is 4 and the digits are "12", so two zeros
  // follow; for 57.3 it is 2, which cuts "573" into "57" and "3".
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
  return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

}  // namespace

std::string SingleText(float value) { return SingleDigits(value, true); }
std::string PlainSingleText(float value) { return SingleDigits(value, false); }

namespace {

std::string Where(int p, std::int32_t k) {
  return "因子 " + std::to_string(p) + " の " + std::to_string(k) + " 番目";
}

Status EndsEarly(const std::string& where) { return Status::Fail("値が足りません（" + where + "）"); }

Status NotA(std::string_view what, std::string_view value, const std::string& where) {
  return Status::Fail(std::string(what) + "ではありません: \"" + std::string(value) + "\"（" + where + "）");
}

// Reads totals[p] values of each factor, each turned into T by `convert`.
template <typename T, typename Convert>
Result<PerFactor<std::vector<T>>> ReadPerFactor(ValueReader& in, const PerFactor<std::int32_t>& totals,
                                                std::string_view totalsFile, std::string_view what, Convert convert) {
  PerFactor<std::vector<T>> out;
  // Counts over all factors, for the message: with totals 3 and 2 and an input of four values, it
  // tells of 5 asked, 4 read and an end at the second value of factor 2.
  std::int64_t read = 0;
  for (int p = 1; p <= kFactors; ++p) {
    // Factors count from 1, so slot 0 stays empty. A total of zero or less reads nothing; the
    // clamp below keeps a negative one from turning into a huge size.
    const std::int32_t n = totals[static_cast<std::size_t>(p)];
    auto& values = out[static_cast<std::size_t>(p)];
    values.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (std::int32_t k = 1; k <= n; ++k, ++read) {
      const auto v = in.NextView();
      if (!v) {
        std::int64_t all = 0;
        for (int q = 1; q <= kFactors; ++q) all += totals[static_cast<std::size_t>(q)];
        const std::string asked = totalsFile.empty() ? std::string("合計") : std::string(totalsFile) + " の合計";
        return Status::Fail("値が足りません: " + asked + " " + std::to_string(all) + " 個のところ " +
                            std::to_string(read) + " 個です（" + Where(p, k) + "で終わっています）");
      }
      std::optional<T> value = convert(*v);
      if (!value) return NotA(what, *v, Where(p, k));
      values.push_back(std::move(*value));
    }
  }
  return out;
}

Result<CategoryTotals> ReadTotalsBlock(ValueReader& in) {
  CategoryTotals t;
  const auto records = in.NextView();
  if (!records) return EndsEarly("見出し");
  const auto n = platform::ToInt32(*records);
  if (!n || *n < 0) return NotA("件数", *records, "見出し");
  t.records = *n;
  const auto factors = in.NextView();
  if (!factors) return EndsEarly("見出し");
  // Text that is no number converts to no value, which also compares unequal, so one test covers
  // both cases. The messages spell out 30 and 6000, so they must change along with kFactors and
  // kMaxCategories.
  if (platform::ToInt32(*factors) != kFactors) return NotA("因子の数 30", *factors, "見出し");
  for (int p = 1; p <= kFactors; ++p) {
    const auto v = in.NextView();
    if (!v) return EndsEarly("因子 " + std::to_string(p) + " の数");
    if (v->empty()) continue;  // never set
    const auto total = platform::ToInt32(*v);
    if (!total || *total < 0 || *total > kMaxCategories)
      return NotA("0 から 6000 の数", *v, "因子 " + std::to_string(p) + " の数");
    t.totals[static_cast<std::size_t>(p)] = *total;
  }
  return t;
}

}  // namespace

Result<PerFactor<std::int32_t>> ReadModelTotals(ValueReader& in) {
  PerFactor<std::int32_t> totals{};
  for (int p = 1; p <= kFactors; ++p) {
    // Unlike in ReadTotalsBlock, an empty value is not passed over here but goes to the conversion
    // like any other.
    const auto v = in.NextView();
    const std::string where = "因子 " + std::to_string(p) + " の数";
    if (!v) return EndsEarly(where);
    const auto total = platform::ToInt32(*v);
    if (!total || *total < 0 || *total > kMaxCategories) return NotA("0 から 6000 の数", *v, where);
    totals[static_cast<std::size_t>(p)] = *total;
  }
  return totals;
}

Result<CategoryTotals> ReadCategoryTotals(ValueReader& in) { return ReadTotalsBlock(in); }

Result<PerFactor<std::vector<std::string>>> ReadCategoryList(ValueReader& in, const PerFactor<std::int32_t>& totals,
                                                             std::string_view totalsFile) {
  return ReadPerFactor<std::string>(in, totals, totalsFile, "値",
                                    [](std::string_view v) { return std::optional<std::string>(std::string(v)); });
}

Result<PerFactor<std::vector<std::int32_t>>> ReadCategoryCounts(ValueReader& in, const PerFactor<std::int32_t>& totals,
                                                                std::string_view totalsFile) {
  return ReadPerFactor<std::int32_t>(in, totals, totalsFile, "整数",
                                     [](std::string_view v) { return platform::ToInt32(v); });
}

Result<PerFactor<std::vector<float>>> ReadCategoryWeights(ValueReader& in, const PerFactor<std::int32_t>& totals,
                                                          std::string_view totalsFile) {
  return ReadPerFactor<float>(in, totals, totalsFile, "数", [](std::string_view v) { return platform::ToSingle(v); });
}

Result<RegressionInput> ReadRegressionInput(ValueReader& in) {
  RegressionInput r;
  auto head = ReadTotalsBlock(in);
  if (!head) return head.status();
  r.head = std::move(*head);
  for (std::int64_t line = 1;; ++line) {
    // The input may end only here, between records; an end among the indexes is a failure. This
    // end, not the count in the head, decides how many lines are read.
    const auto first = in.NextView();
    if (!first) break;
    const std::string where = std::to_string(line) + " 行目のレコード";
    RegressionLine l;
    const auto target = platform::ToSingle(*first);
    if (!target) return NotA("速度", *first, where);
    l.target = *target;
    for (int p = 1; p <= kFactors; ++p) {
      const auto v = in.NextView();
      if (!v) return EndsEarly(where);
      const auto index = platform::ToInt16(*v);
      if (!index) return NotA("番号", *v, where);
      // The indexes have no unused slot: factor p is at p - 1, while the totals keep it at p.
      l.indexes[static_cast<std::size_t>(p - 1)] = *index;
    }
    r.lines.push_back(l);
  }
  return r;
}

}  // namespace kvl::formats::category
