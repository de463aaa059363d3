// The shapes most alternative factor definitions are rows of: text ladders,
// integer ladders and remaps, date windows, the tail of a decimal text, the
// percent of a rate, and the reading of earlier runs through the form's one
// record buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "factors/factor_context.h"
#include "factors/stats_frame.h"
#include "formats/ex_record.h"
#include "records/fields.h"
#include "records/layout.h"

namespace kvl::alternatives {

using factors::Code;
using factors::FactorContext;
using records::Field;
using records::FieldText;

// The statistics frame the live factors use too.
using factors::LookUp;
using factors::LookUpOnTrack;
using factors::StatsFile;
using factors::StatsKey;
using factors::StatsMatch;

// Text comparisons are character by character by character code over the
// whole text, both bounds included: "5" lies between "46" and "51", and a
// shorter prefix sorts lower ("4" below "40").
constexpr bool Between(std::string_view text, std::string_view low, std::string_view high) {
  return low <= text && text <= high;
}

// One step of a text ladder: every text from low to high gives code.
struct TextStep {
  std::string_view low;
  std::string_view high;
  std::string_view code;
};
constexpr TextStep Is(std::string_view key, std::string_view code) { return TextStep{key, key, code}; }
constexpr TextStep Range(std::string_view low, std::string_view high, std::string_view code) {
  return TextStep{low, high, code};
}

// The code of the first step that holds text, else otherwise.
constexpr std::string_view TextLadder(std::span<const TextStep> steps, std::string_view text,
                                      std::string_view otherwise) {
  for (const TextStep& step : steps)
    if (Between(text, step.low, step.high)) return step.code;
  return otherwise;
}

// One step of an integer ladder: every value from low to high gives code.
struct IntStep {
  std::int64_t low;
  std::int64_t high;
  std::string_view code;
};

constexpr std::string_view IntLadder(std::span<const IntStep> steps, std::int64_t value,
                                     std::string_view otherwise) {
  for (const IntStep& step : steps)
    if (step.low <= value && value <= step.high) return step.code;
  return otherwise;
}

// A window of race dates as numbers yyyymmdd, both ends included; a window
// whose start lies after its end holds no date.
struct DateWindow {
  std::int32_t from;
  std::int32_t to;
};

constexpr bool InWindows(std::span<const DateWindow> windows, std::int32_t date) {
  for (const DateWindow& w : windows)
    if (w.from <= date && date <= w.to) return true;
  return false;
}

// The last n characters of text as it stands (all of it when shorter).
constexpr std::string_view Last(std::string_view text, std::size_t n) {
  return text.size() <= n ? text : text.substr(text.size() - n);
}
constexpr std::string_view First(std::string_view text, std::size_t n) { return text.substr(0, n); }

// The last n characters of the decimal text of value: LastDigits(7 + 1000, 2)
// is "07".
std::string LastDigits(std::int64_t value, std::size_t n);

// The whole percentage of a six-digit rate: its value over 1000, rounded down.
std::string Percent(std::string_view rate6);

// A remap by the number of the value rounded down: the code of the first step
// that holds it, an empty code or `otherwise` keeping the value. No value when
// the value is no number.
std::optional<std::string> Remap(const std::string& value, std::span<const IntStep> steps,
                                 std::string_view otherwise = "");

// The number of the run's TrackCode as a 16-bit whole number.
using factors::TrackNumber;

// A member's reading of the horse's records. It reads the current run into
// ExRec when made and puts it back when the member leaves, on every path, so
// the buffer holds the current run after any member.
class Runs {
 public:
  explicit Runs(FactorContext& context) : context_(context) { Current(); }
  ~Runs() { Current(); }
  Runs(const Runs&) = delete;
  Runs& operator=(const Runs&) = delete;

  std::int32_t number() const { return context_.ExRecNo; }
  std::int32_t count() const { return context_.ExRecCount; }

  // Reads the current run, or record n, into ExRec.
  void Current() { context_.ReadExRec(context_.ExRecNo); }
  void Read(std::int32_t n) { context_.ReadExRec(n); }

  // A field of the record ExRec holds now.
  std::string_view operator[](Field field) const { return context_.Ex(field); }

 private:
  FactorContext& context_;
};

}  // namespace kvl::alternatives
