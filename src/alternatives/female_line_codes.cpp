/*
 * Codes a run from its ancestors and from the two runs before it. FindFemaleLineEntry searches the
 * female-line table, and Factor27FamilyKey builds its key on the result. The three pedigree codes
 * share PedigreeKey and differ only in the ancestor block and the replacement list they pass.
 * Factor30Old moves its Runs object to earlier records and back; the other codes stay on the
 * current run. A result of std::nullopt means that a value the code needs could not be read.
 */
#include "alternatives/female_line_codes.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "alternatives/runs.h"

namespace kvl::alternatives {

namespace ex = formats::ex;

namespace {

// The texts of a female-line line: breeding number, name, ...
constexpr std::size_t kBreedingNumberText = 0;
constexpr std::size_t kNameText = 1;

}  // namespace

std::string FindFemaleLineEntry(const FactorContext& context) {
  // Without a table, without a matching block, or with names in every line looked at, the result
  // stays empty and the zeros at the end are returned.
  const std::string_view key = context.Ex(ex::BlockBreedingNumber(5));
  std::string result;
  if (context.femaleLines != nullptr) {
    const formats::FemaleLineFile& table = *context.femaleLines;
    for (std::size_t b = 0; b < table.size(); ++b) {
      if (table.Mare(b) != key) continue;
      const formats::FemaleLineBlock block = table.Block(b);
      for (std::size_t g = 1; g < block.size(); ++g) {
        if (block[g][kNameText].empty()) {
          result = block[g][kBreedingNumberText];
          // Leaves only the loop over the lines. The loop over the blocks goes on, so a later
          // block of the same mare can still replace this result.
          break;
        }
      }
    }
  }
  return result.empty() ? "00000000" : result;
}

// The code is "1", then "1" when the last two runs were at one racecourse and "2" when not, then a
// two-digit band of the weight change per day. Up to the second run there are no two earlier runs
// to compare, so the course digit is "2" and the band the neutral "50".
Code Factor30Old(FactorContext& context) {
  Runs runs(context);
  if (runs.number() <= 2) return "1250";
  // Holds its own strings, so that p1 keeps its texts when runs moves on to read p2.
  struct Before {
    std::optional<platform::Date> date;
    std::string weight, course;
  };
  const auto read = [&](std::int32_t n) {
    runs.Read(n);
    return Before{RaceDate(runs), std::string(runs[ex::kBodyWeight]), std::string(runs[ex::kRacecourseCode])};
  };
  const Before p1 = read(runs.number() - 1);
  if (!p1.date) return std::nullopt;
  const Before p2 = read(runs.number() - 2);
  if (!p2.date) return std::nullopt;
  const std::int32_t t = DayInterval(*p2.date, *p1.date);
  std::string band = "50";
  // Weights that are not above zero, or two runs on one day, keep the band "50"; the test of t
  // also prevents a division by zero.
  if (platform::ValueOf(p1.weight) > 0 && platform::ValueOf(p2.weight) > 0 && t != 0) {
    const auto w1 = platform::ToInt16(p1.weight), w2 = platform::ToInt16(p2.weight);
    if (!w1 || !w2) return std::nullopt;
    // Three times the weight lost per day, rounded down and set around 50: from 480 to 474 in 14
    // days is 18 / 14, so 1 and "51"; a gain of 6 gives -2 and "48".
    const double b = std::floor(3.0 * (*w2 - *w1) / t);
    const std::string s = platform::DecimalText(static_cast<std::int64_t>(b) + 50);
    // The empty code means that s is kept as it is; "55" matches no range and becomes "52".
    static constexpr TextStep kBands[] = {Range("00", "46", "47"), Range("46", "51", "")};
    const std::string_view code = TextLadder(kBands, s, "52");
    band = code.empty() ? s : std::string(code);
  }
  // The two reads above left runs on an earlier record.
  runs.Current();
  return "1" + std::string(p1.course == p2.course ? "1" : "2") + band;
}

// Six characters on every path. On tracks 0 to 49 three digits stand for the dam's birth year and
// three for the horse's: 1990 and 2005 give "990001". On other tracks the dam's year alone counts,
// held to 1975 .. 1996 and followed by "00".
Code Factor15Old(FactorContext& context) {
  const Runs runs(context);
  const auto t = TrackNumber(context);
  if (!t) return std::nullopt;
  const std::string_view dam = runs[ex::BlockBirthYear(1)];
  const std::string_view horse = First(runs[ex::kBirthDate], 4);
  if (*t >= 0 && *t <= 49) {
    const TextStep damSteps[] = {Range("0000", "1983", "983"), Range("1984", "1998", Last(dam, 3))};
    // Years in neither range, such as 1999 to 2001, keep their own last three digits through the
    // ladder's default.
    const TextStep horseSteps[] = {Range("0000", "1998", "998"), Range("2002", "2010", "001")};
    return std::string(TextLadder(damSteps, dam, "998")) + std::string(TextLadder(horseSteps, horse, Last(horse, 3)));
  }
  if (Between(dam, "0000", "1975")) return "197500";
  if (Between(dam, "1976", "1996")) return std::string(dam) + "00";
  return "199600";
}

namespace {

// A code keyed by an ancestor's breeding number: "11" and the number, then
// exact replacements in order; the unknown ancestor "1100000000" may become
// "11000000" and the horse number.
struct Replacement {
  std::string_view from;
  std::string_view to;  // empty: "11000000" and the horse number
};
constexpr std::string_view kUnknownAncestor = "1100000000";
constexpr Replacement kSireStub[] = {{kUnknownAncestor, ""}};
constexpr Replacement kKey6[] = {{kUnknownAncestor, ""}, {"1111201333", "1111401909"}, {"1111201588", "1111402531"}};
constexpr Replacement kKey5[] = {
    {kUnknownAncestor, "1111201232"}, {"1111201333", "1111401909"}, {"1111201588", "1111402531"}};

// Each row is compared with the result of the rows before it. No `to` here is a later `from`, so a
// key is replaced at most once; a new row that breaks this would chain. With an empty `to`, horse
// number "07" gives "1100000007".
template <int block, const auto& replacements>
Code PedigreeKey(FactorContext& context) {
  const Runs runs(context);
  std::string result = "11" + std::string(runs[ex::BlockBreedingNumber(block)]);
  for (const Replacement& r : replacements)
    if (result == r.from) result = r.to.empty() ? "11000000" + std::string(runs[ex::kHorseNumber]) : std::string(r.to);
  return result;
}

}  // namespace

Code Factor23SireStub(FactorContext& context) { return PedigreeKey<0, kSireStub>(context); }
Code Factor20PedigreeKey6(FactorContext& context) { return PedigreeKey<5, kKey6>(context); }
Code Factor20PedigreeKey5(FactorContext& context) { return PedigreeKey<4, kKey5>(context); }

std::span<const Member> FemaleLineMembers() {
  static constexpr Member kMembers[] = {
      MemberOf("Factor30Old", 30, Factor30Old),
      MemberOf("Factor15Old", 15, Factor15Old),
      MemberOf("Factor23SireStub", 23, Factor23SireStub),
      MemberOf("Factor20PedigreeKey6", 20, Factor20PedigreeKey6),
      MemberOf("Factor20PedigreeKey5", 20, Factor20PedigreeKey5),
  };
  return kMembers;
}

}  // namespace kvl::alternatives
