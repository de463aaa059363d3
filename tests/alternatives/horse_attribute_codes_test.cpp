/*
 * Checks the codes derived from a horse's own run fields: dam's age, birth month, origin and sale
 * price, breeder, run number, family key and weights. Most tests lay changes over a small set of
 * base fields with With and hand rows of member, fields and expected code to ExpectCodes, where
 * Fails() stands for input the member must reject. The run number needs a whole career loaded
 * through Horse first, and the family key needs a female line table placed in the shared context
 * before evaluation.
 */
#include "alternatives/horse_attribute_codes.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/sjis.h"

namespace kvl::alternatives::testing {
namespace {

class HorseAttributeCodes : public AlternativesTest {};

// The age is the foal's birth year less the dam's: 2010 - 2007 = 3 and 2010 - 2004 = 6 share 0500,
// while 8, 10 and 12 years give 0700, 0900 and 1100. Unknown years (zeros or blanks) and ages of
// zero or less land in the same code as an old dam, 1500.
TEST_F(HorseAttributeCodes, DamAgeBandsTheDamsYearsAtFoaling) {
  const Fields flat = {{ex::kTrackCode, "10"}, {ex::kBirthDate, "20100301"}, {ex::kRaceNumber, "11"}};
  const struct {
    const char* damYear;
    const char* code;
  } bands[] = {{"2007", "0500"}, {"2004", "0500"}, {"2002", "0700"}, {"2000", "0900"}, {"1998", "1100"},
               {"1995", "1500"}, {"0000", "1500"}, {"    ", "1500"}, {"2010", "1500"}, {"2011", "1500"}};
  for (const auto& b : bands) {
    SCOPED_TRACE(b.damYear);
    EXPECT_EQ(OnLast("Factor24DamAge", {RunRecord().Set(With(flat, {{ex::BlockBirthYear(1), b.damYear}}))}), b.code);
  }
  // A jump or blank track code turns the dam of 2007 from 0500 into 1100. A blank dam year is
  // accepted above, but a stray letter in it, or a blank birth year of the foal, must fail.
  ExpectCodes({
      {"Factor24DamAge", With(flat, {{ex::kTrackCode, "51"}, {ex::BlockBirthYear(1), "2007"}}), "1100"},
      {"Factor24DamAge", With(flat, {{ex::kTrackCode, "  "}, {ex::BlockBirthYear(1), "2007"}}), "1100"},
      {"Factor24DamAge", With(flat, {{ex::BlockBirthYear(1), "20x7"}}), Fails()},
      {"Factor24DamAge", With(flat, {{ex::kBirthDate, "    0301"}, {ex::BlockBirthYear(1), "2007"}}), Fails()},
  });
}

TEST_F(HorseAttributeCodes, BirthMonthAndOrigin) {
  // Birthplaces are compared as Shift-JIS bytes, so the literals are converted first; the
  // full-width blanks inside them belong to the value.
  const std::string usa = platform::Sjis("米　国");
  const std::string ireland = platform::Sjis("愛　");
  const std::string japan = platform::Sjis("日高");
  const Fields male = {{ex::kBirthDate, "20100315"}, {ex::kSexCode, "1"}, {ex::kTrackCode, "10"},
                       {ex::kBirthplace, usa}};
  // With a sale age the code starts with that age, then a digit from the price's logarithm:
  // 5,000,000 has log10 6.69 and gives 16, while 150,000,000 has 8.17 but stops at 17. Without a
  // sale the American birthplace gives 56 and the Japanese one 00. Flat runs end in 031 here, the
  // jump run in 00. A negative price has no logarithm and must fail.
  ExpectCodes({
      {"Factor30BirthMonth", {{ex::kBirthDate, "20100215"}, {ex::kSexCode, "3"}}, "0210"},
      {"Factor30BirthMonth", {{ex::kBirthDate, "20100415"}, {ex::kSexCode, "2"}}, "0420"},
      {"Factor30BirthMonth", {{ex::kBirthDate, "20100715"}}, "0100"},
      {"Factor30BirthMonth", {{ex::kBirthDate, "20100115"}}, "0100"},
      {"Factor22BirthOrigin", male, "56031"},
      {"Factor22BirthOrigin", With(male, {{ex::kTrackCode, "52"}}), "5600"},
      {"Factor22BirthOrigin", With(male, {{ex::kBirthplace, japan}}), "00031"},
      {"Factor22BirthOrigin", With(male, {{ex::kSaleAge, "1"}, {ex::kSalePrice, "0005000000"}}), "16031"},
      {"Factor22BirthOrigin", With(male, {{ex::kSaleAge, "1"}, {ex::kSalePrice, "0150000000"}}), "17031"},
      {"Factor22BirthOrigin", With(male, {{ex::kSaleAge, "2"}, {ex::kSalePrice, "0000300000"}}), "26031"},
      // The logarithm quotient of an exact power of ten falls below the whole number.
      {"Factor22BirthOrigin", With(male, {{ex::kSaleAge, "1"}, {ex::kSalePrice, "0000001000"}}), "12031"},
      {"Factor22BirthOrigin", With(male, {{ex::kSalePrice, "-000000500"}}), Fails()},
      {"Factor22BirthOrigin", With(male, {{ex::kTrackCode, "xx"}}), Fails()},
      {"Factor22ori2", {{ex::kTrackCode, "10"}, {ex::kBirthDate, "20100115"}}, "010"},
      {"Factor22ori2", {{ex::kTrackCode, "52"}, {ex::kBirthplace, ireland}, {ex::kSalePrice, "0005000000"}}, "51"},
      {"Factor22ori2", {{ex::kTrackCode, "  "}}, Fails()},
  });
}

TEST_F(HorseAttributeCodes, OneFieldCodesAndTheRunNumber) {
  ExpectCodes({
      {"Factor18BreederCode", {}, "393126"},
      {"Factor18BreederCode", {{ex::kBreederCode, "000000"}}, "000000"},
      {"Factor16Symbol", {{ex::kHorseSymbolCode, "26"}}, "26"},
      {"Factor24HorseNumber", {{ex::kHorseNumber, "07"}}, "07"},
  });
  // Sixty-one identical runs suffice, since the expected codes differ by a run's position alone.
  const std::vector<RunRecord> horse(61, RunRecord());
  Horse(horse);
  const struct {
    std::int32_t run;
    const char* code;
  } runs[] = {{1, "001"}, {2, "001"}, {60, "059"}, {61, "060"}};
  // The code counts the runs before this one, in three digits: run 61 gives 060. The first run
  // would give 000 but is raised to 001, so it shares its code with the second.
  for (const auto& r : runs) EXPECT_EQ(Evaluate("Factor09Copy", r.run), r.code) << r.run;
}

TEST_F(HorseAttributeCodes, FamilyKeyIsTheFemaleLinesFirstUnknownAncestor) {
  // The dam's dam 12345678: its line knows generations 1 and 2, not 3.
  FemaleLineTexts block{};
  block[0][0] = "12345678";
  // Generations 1 to 12 get a number and a name, so the line counts as known until an entry is
  // emptied below.
  for (int g = 1; g <= 12; ++g) block[static_cast<std::size_t>(g)] = {"2000000" + std::to_string(g % 10), "NAME"};
  // The empty name is what marks generation 3 as unknown; its number stays filled because the key
  // is built from it, as 11 followed by 87654321.
  block[3][1] = "";
  block[3][0] = "87654321";
  const formats::FemaleLineFile table = FemaleLineTable({block});
  // The context holds only a pointer, so the table has to outlive the evaluations below.
  context.femaleLines = &table;
  const Fields run = {{ex::kTrackCode, "10"}, {ex::BlockBreedingNumber(5), "12345678"}};
  ExpectCodes({
      {"Factor27FamilyKey", run, "1187654321"},
      {"Factor27FamilyKey", With(run, {{ex::BlockBreedingNumber(5), "99999999"}}), "1112010012"},
      {"Factor27FamilyKey", With(run, {{ex::kTrackCode, "  "}}), Fails()},
  });
}

// A colt's 550 and 555 share 5500, and 600 drops to 5800. Fillies have their own exception at 550,
// which gives 8500, and blanks that pass for a colt fail for a filly. A body weight of 000 gives
// the ratio code 100 instead of a division by zero. In the weight and sex code a colt stands 30
// above a filly of the same body weight: 90 against 60 at 480, 80 against 50 at 000.
TEST_F(HorseAttributeCodes, WeightCodes) {
  const Fields colt = {{ex::kSexCode, "1"}};
  const Fields filly = {{ex::kSexCode, "2"}};
  ExpectCodes({
      {"Factor04WeightTable", With(colt, {{ex::kWeightCarried, "550"}}), "5500"},
      {"Factor04WeightTable", With(colt, {{ex::kWeightCarried, "555"}}), "5500"},
      {"Factor04WeightTable", With(colt, {{ex::kWeightCarried, "600"}}), "5800"},
      {"Factor04WeightTable", With(colt, {{ex::kWeightCarried, "790"}}), "7800"},
      {"Factor04WeightTable", With(colt, {{ex::kWeightCarried, "   "}}), "   0"},
      {"Factor04WeightTable", With(filly, {{ex::kWeightCarried, "550"}}), "8500"},
      {"Factor04WeightTable", With(filly, {{ex::kWeightCarried, "560"}}), "5600"},
      {"Factor04WeightTable", With(filly, {{ex::kWeightCarried, "   "}}), Fails()},
      {"Factor10WeightRatio", With(filly, {{ex::kWeightCarried, "550"}, {ex::kBodyWeight, "480"}}), "102"},
      {"Factor10WeightRatio", With(colt, {{ex::kWeightCarried, "550"}, {ex::kBodyWeight, "000"}}), "100"},
      {"Factor10WeightRatio", With(colt, {{ex::kWeightCarried, "550"}, {ex::kBodyWeight, "200"}}), "114"},
      {"Factor10WeightRatio", With(colt, {{ex::kWeightCarried, "550"}, {ex::kBodyWeight, "48x"}}), Fails()},
      {"Factor11WeightSex", With(filly, {{ex::kBodyWeight, "480"}}), "60"},
      {"Factor11WeightSex", With(colt, {{ex::kBodyWeight, "480"}}), "90"},
      {"Factor11WeightSex", With(filly, {{ex::kBodyWeight, "000"}}), "50"},
      {"Factor11WeightSex", With(colt, {{ex::kBodyWeight, "000"}}), "80"},
      {"Factor11WeightSex", With(filly, {{ex::kBodyWeight, "408"}}), "50"},
      {"Factor11WeightSex", With(filly, {{ex::kBodyWeight, "600"}}), "70"},
      {"Factor11WeightSex", With(filly, {{ex::kBodyWeight, "4x8"}}), Fails()},
  });
}

}  // namespace
}  // namespace kvl::alternatives::testing
