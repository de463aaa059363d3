/*
 * Codes a run by fixed traits of the horse: birth, origin, sale, dam, breeder, weights. Each code
 * builds a Runs on the context and reads the current run only, so no order of calls is needed.
 * Many values are gathered into bands by a ladder whose last argument is the default for a text
 * that no step matches. Numbers that do not convert or do not fit give std::nullopt, while several
 * blank or zero fields have a fixed code of their own. HorseAttributeMembers hands out the table
 * that ties each code to its factor number.
 */
#include "alternatives/horse_attribute_codes.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "alternatives/female_line_codes.h"
#include "alternatives/shapes.h"
#include "factors/race_entry_factors.h"
#include "platform/convert.h"
#include "platform/sjis.h"

namespace kvl::alternatives {

namespace {

namespace ex = formats::ex;

// Every sex code except these two, blank included, counts as not male. The birth codes and both
// weight codes that split by sex depend on this one test.
bool IsMale(const Runs& run) { return run[ex::kSexCode] == "1" || run[ex::kSexCode] == "3"; }

// Characters 5 and 6 of the birth date: "20010315" gives "03".
std::string_view BirthMonth(const Runs& run) { return run[ex::kBirthDate].substr(4, 2); }

// Birth part: months "02" .. "06" with the sex digit, any other month "010".
std::string BirthPart(const Runs& run) {
  const std::string_view month = BirthMonth(run);
  if (!Between(month, "02", "06")) return "010";
  return std::string(month) + (IsMale(run) ? "1" : "2");
}

// Country of birth by the first two characters of the birthplace, each key a
// character and an ideographic space.
std::string_view CountryCode(const Runs& run) {
  // Built on the first call and then kept, as the Shift_JIS keys are strings made at run time.
  static const std::array<std::pair<std::string, std::string_view>, 8> kCountries = {{
      {platform::Sjis("愛　"), "51"}, {platform::Sjis("仏　"), "52"}, {platform::Sjis("加　"), "53"},
      {platform::Sjis("新　"), "54"}, {platform::Sjis("英　"), "55"}, {platform::Sjis("米　"), "56"},
      {platform::Sjis("豪　"), "57"}, {platform::Sjis("独　"), "58"},
  }};
  // Each key is two double-byte characters, so its bytes begin the field only
  // when the field's first two characters are the key.
  const std::string_view birthplace = run[ex::kBirthplace];
  for (const auto& [key, code] : kCountries)
    if (birthplace.substr(0, key.size()) == key) return code;
  return "00";
}

bool IsFlat(std::int16_t n) { return n >= 0 && n <= 49; }

// Two parts: where the horse came from, then BirthPart on tracks 0 to 49 or "00" elsewhere.
// Without a sale price the origin is the country code, so "56" and "031" give "56031". With one it
// is the sale age and the size of the price: age "1" and 25000 give "14".
Code Factor22BirthOrigin(FactorContext& context) {
  Runs run(context);
  const std::string birth = BirthPart(run);
  std::string origin;
  const double price = platform::ValueOf(run[ex::kSalePrice]);
  if (price == 0) {
    origin = CountryCode(run);
  } else {
    // Digits of the price less one, as the logarithm quotient gives it.
    if (!(price > 0)) return std::nullopt;
    // Not the same as counting digits: in IEEE doubles log(1000) / log(10) comes out just below 3
    // and is floored to 2.
    const auto k = platform::RoundToInt16(std::floor(std::log(price) / std::log(10.0)));
    if (!k) return std::nullopt;
    origin = std::string(run[ex::kSaleAge]) + platform::DecimalText(*k);
    if (origin == "18") origin = "17";
    if (origin == "25") origin = "26";
  }
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  return origin + (IsFlat(*n) ? birth : "00");
}

// Shows one half of what Factor22BirthOrigin joins: the birth part on tracks 0 to 49, the country
// elsewhere. The sale price is not looked at.
Code Factor22ori2(FactorContext& context) {
  Runs run(context);
  const auto n = TrackNumber(context);
  if (!n) return std::nullopt;
  return IsFlat(*n) ? BirthPart(run) : std::string(CountryCode(run));
}

Code Factor27FamilyKey(FactorContext& context) {
  Runs run(context);
  // The track number does not enter the key; a run without a readable one just gets no code.
  if (!TrackNumber(context)) return std::nullopt;
  const std::string key = "11" + FindFemaleLineEntry(context);
  // A horse whose family is not known takes one fixed key.
  return key == "1100000000" ? "1112010012" : key;
}

// Ages 3 to 6 share "05", after that two years share a band: 7 and 8 give "07", 11 and 12 give
// "11".
constexpr std::array kDamAgeBands = {
    Is("03", "05"), Is("04", "05"), Is("05", "05"), Is("06", "05"), Is("07", "07"),
    Is("08", "07"), Is("09", "09"), Is("10", "09"), Is("11", "11"), Is("12", "11"),
};

// The dam's age is the difference of the two birth years: 2000 and 1992 give 8, the text "08" and
// the code "0700". Tracks outside "00" .. "49" use the race number instead.
Code Factor24DamAge(FactorContext& context) {
  Runs run(context);
  const std::string_view track = run[ex::kTrackCode];
  if (!Between(track, "00", "49")) return std::string(run[ex::kRaceNumber]) + "00";
  const std::string_view damYear = run[ex::BlockBirthYear(1)];
  // A dam's year of zeros or blanks shares "1500" with ages that are in no band, such as 13.
  if (damYear == "0000" || damYear == "    ") return "1500";
  const auto year = platform::ToInt16(run[ex::kBirthYear]);
  if (!year) return std::nullopt;
  const auto dam = platform::ToInt16(damYear);
  if (!dam) return std::nullopt;
  // 16-bit arithmetic: a difference out of that range is an overflow.
  const std::int32_t age = std::int32_t{*year} - *dam;
  if (age < INT16_MIN || age + 100 > INT16_MAX) return std::nullopt;
  return std::string(TextLadder(kDamAgeBands, LastDigits(age + 100, 2), "15")) + "00";
}

// Equals BirthPart with a "0" behind it: "0310" for a male born in March, "0320" for any other
// horse of that month, "0100" outside February to June.
Code Factor30BirthMonth(FactorContext& context) {
  Runs run(context);
  const std::string_view month = BirthMonth(run);
  if (!Between(month, "02", "06")) return "0100";
  return std::string(month) + (IsMale(run) ? "10" : "20");
}

Code Factor18BreederCode(FactorContext& context) {
  Runs run(context);
  const std::string_view breeder = run[ex::kBreederCode];
  // Only a field of exactly six blanks takes the fixed code; any other text passes unchanged.
  return breeder == "      " ? "393126" : std::string(breeder);
}

Code Factor16Symbol(FactorContext& context) {
  Runs run(context);
  return std::string(run[ex::kHorseSymbolCode]);
}

Code Factor24HorseNumber(FactorContext& context) {
  Runs run(context);
  return std::string(run[ex::kHorseNumber]);
}

// Carried weights in tens of grams, each gathered into a neighbouring code;
// no code produced is itself a key.
constexpr std::array kCarriedWeights = {
    Is("4800", "5000"), Is("4900", "5000"), Is("5100", "5000"), Is("5150", "5200"), Is("5250", "5300"),
    Is("5550", "5500"), Is("5650", "5600"), Is("5750", "5700"), Is("5850", "5800"), Is("5900", "5800"),
    Is("5950", "5800"), Is("6000", "5800"), Is("6050", "5800"), Is("6100", "5800"), Is("6150", "5800"),
    Is("6200", "5800"), Is("6250", "5800"), Is("6300", "5800"), Is("6350", "5800"), Is("6400", "5800"),
    Is("6500", "5800"), Is("6600", "5800"), Is("7900", "7800"), Is("8050", "8000"), Is("8150", "8200"),
    Is("8350", "8300"), Is("8550", "8500"), Is("8650", "8500"), Is("8700", "8500"), Is("8750", "8500"),
    Is("8800", "8500"), Is("8850", "8500"), Is("8900", "8500"), Is("9000", "8500"), Is("9100", "8500"),
    Is("9150", "8500"), Is("9200", "8500"), Is("9250", "8500"),
};

// Weights come in tenths of a kilogram. A male's "555" becomes "5550" and is gathered into "5500";
// another horse's becomes 855, then "8550" and "8500".
Code Factor04WeightTable(FactorContext& context) {
  Runs run(context);
  std::string weight(run[ex::kWeightCarried]);
  if (!IsMale(run)) {
    // Other horses' weights are set 30 kg apart from the males'.
    const auto carried = platform::ToInt16(weight);
    if (!carried) return std::nullopt;
    weight = platform::DecimalText(std::int32_t{*carried} + 300);
  }
  // Has to come after the 300 is added: it brings 56.0 and 56.5 kg of the other horses back to the
  // males' code "5600".
  if (weight == "860" || weight == "865") weight = "560";
  // The added zero turns tenths of a kilogram into the tens of grams of the table's keys.
  const std::string code = weight + "0";
  return std::string(TextLadder(kCarriedWeights, code, code));
}

// The carried weight's share, per thousand, of horse and load together, held to 96 .. 114 and
// lowered to an even number. 55.0 kg on a body of 470 kg is 104.76, rounded to 105 and coded
// "104". If either weight is not above zero the code is "100".
Code Factor10WeightRatio(FactorContext& context) {
  Runs run(context);
  std::int32_t c = 100;
  if (platform::ValueOf(run[ex::kWeightCarried]) > 0 && platform::ValueOf(run[ex::kBodyWeight]) > 0) {
    const auto w = platform::NumberOf(run[ex::kWeightCarried]);
    if (!w) return std::nullopt;
    const auto b = platform::NumberOf(run[ex::kBodyWeight]);
    if (!b) return std::nullopt;
    // The field is in tenths of a kilogram and the body weight in whole ones, hence the factor
    // 0.1; floor after adding 0.5 rounds halves up.
    const auto ratio = platform::RoundToInt16(std::floor(*w * 0.1 * 1000 / (*b + *w * 0.1) + 0.5));
    if (!ratio) return std::nullopt;
    c = std::min(std::max(std::int32_t{*ratio}, 96), 114);
  }
  // The integer division drops the odd unit, and the added 1000 keeps three digits, so 96 gives
  // "096".
  return LastDigits(2 * (c / 2) + 1000, 3);
}

// Body weight in steps of 8 kg, with 30 added for males: 470 kg gives 58, and 88 for a male.
// Others stay within 50 .. 70 and males within 80 .. 100, so the sexes share no code.
Code Factor11WeightSex(FactorContext& context) {
  Runs run(context);
  // A body weight of zero keeps 44, which the next limits turn into 50, the code of the lightest
  // horses.
  std::int32_t a = 44;
  if (platform::ValueOf(run[ex::kBodyWeight]) != 0) {
    const auto body = platform::NumberOf(run[ex::kBodyWeight]);
    if (!body) return std::nullopt;
    const auto eighths = platform::RoundToInt16(std::floor(*body / 8));
    if (!eighths) return std::nullopt;
    a = *eighths;
  }
  // Up to 51, which means below 416 kg, all become 50; from 71, which means 568 kg and more, all
  // become 70.
  if (a <= 51) a = 50;
  if (a >= 71) a = 70;
  if (IsMale(run)) a += 30;
  return platform::DecimalText(a);
}

constexpr std::array kMembers = {
    MemberOf("Factor24DamAge", 24, Factor24DamAge),
    MemberOf("Factor30BirthMonth", 30, Factor30BirthMonth),
    // The live run-number rule under another name.
    MemberOf("Factor09Copy", 9, factors::Factor09),
    MemberOf("Factor18BreederCode", 18, Factor18BreederCode),
    MemberOf("Factor27FamilyKey", 27, Factor27FamilyKey),
    MemberOf("Factor22BirthOrigin", 22, Factor22BirthOrigin),
    MemberOf("Factor16Symbol", 16, Factor16Symbol),
    MemberOf("Factor22ori2", 22, Factor22ori2),
    MemberOf("Factor04WeightTable", 4, Factor04WeightTable),
    MemberOf("Factor10WeightRatio", 10, Factor10WeightRatio),
    MemberOf("Factor24HorseNumber", 24, Factor24HorseNumber),
    MemberOf("Factor11WeightSex", 11, Factor11WeightSex),
};

}  // namespace

std::span<const Member> HorseAttributeMembers() { return kMembers; }

}  // namespace kvl::alternatives
