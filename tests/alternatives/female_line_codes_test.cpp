/*
 * Checks the female-line look-up and several alternative factor members on hand-built records.
 * Entry puts a table and one record into the fixture's context and calls the look-up directly. The
 * members are reached by name through Check or OnLast, which load a whole horse and evaluate its
 * last run, so the order of runs in a case matters. The context is new for each test but keeps its
 * state between calls within one.
 */
#include "alternatives/female_line_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases.h"

namespace kvl::alternatives::testing {
namespace {

// A block of the mare `mare` whose first unnamed generation is `unnamed`
// (0: every generation named), that generation's number `number`.
FemaleLineTexts Block(std::string mare, int unnamed, std::string number) {
  FemaleLineTexts block;
  // Numbers run from 21000000 to 21000012, so an entry taken from the wrong generation shows in
  // the result.
  for (std::size_t g = 0; g < block.size(); ++g) block[g] = {"2" + std::to_string(1000000 + g), "NAME", "", "", "", ""};
  block[0][0] = mare;
  // The empty second text is what makes a generation unnamed. Generation 0 holds the mare's key
  // and cannot be chosen, since 0 stands for none.
  if (unnamed > 0) block[static_cast<std::size_t>(unnamed)] = {number, "", "", "", "", ""};
  return block;
}

class FemaleLine : public CaseTest {
 protected:
  std::string Entry(const std::vector<FemaleLineTexts>& blocks, std::string_view damDam = "11112222") {
    const formats::FemaleLineFile table = FemaleLineTable(blocks);
    // The table is local, so this pointer is good until Entry returns; a later direct look-up must
    // set it again.
    context.femaleLines = &table;
    context.ExRec = RunRecord().Set(ex::BlockBreedingNumber(5), damDam).bytes();
    return FindFemaleLineEntry(context);
  }
};

TEST_F(FemaleLine, TheLastMatchingBlockWithAnUnnamedGenerationWins) {
  EXPECT_EQ(Entry({}), "00000000");
  EXPECT_EQ(Entry({Block("99999999", 1, "12345678")}), "00000000");
  EXPECT_EQ(Entry({Block("11112222", 0, "")}), "00000000");
  EXPECT_EQ(Entry({Block("11112222", 1, "12345678")}), "12345678");
  EXPECT_EQ(Entry({Block("11112222", 4, "12345678")}), "12345678");
  EXPECT_EQ(Entry({Block("11112222", 1, "")}), "00000000");
  EXPECT_EQ(Entry({Block("11112222", 2, "12345678"), Block("11112222", 3, "87654321")}), "87654321");
  // A later block with an empty number overwrites; a fully named one does not.
  EXPECT_EQ(Entry({Block("11112222", 2, "12345678"), Block("11112222", 3, "")}), "00000000");
  EXPECT_EQ(Entry({Block("11112222", 2, "12345678"), Block("11112222", 0, "")}), "12345678");
  context.femaleLines = nullptr;
  EXPECT_EQ(FindFemaleLineEntry(context), "00000000");
}

RunRecord Weighed(std::string_view date, std::string_view weight, std::string_view course = "05") {
  RunRecord run = TypicalRun(date, "10", "1600");
  run.Set(ex::kBodyWeight, weight).Set(ex::kRacecourseCode, course);
  return run;
}

RunRecord Born(std::string_view track, std::string_view dam, std::string_view horse) {
  RunRecord run = TypicalRun("20130105", track, "1600");
  run.Set(ex::BlockBirthYear(1), dam).Set(ex::kBirthDate, std::string(horse) + "0401");
  return run;
}

RunRecord Ancestors(std::string_view sire, std::string_view block4, std::string_view block5) {
  RunRecord run = TypicalRun("20130105", "10", "1600");
  run.Set(ex::BlockBreedingNumber(0), sire).Set(ex::BlockBreedingNumber(4), block4).Set(ex::BlockBreedingNumber(5), block5);
  return run;
}

TEST_F(FemaleLine, VariantsOfFactors15_20_23And30) {
  // The codes end in a band around 50 that rises with weight lost and falls with weight gained, by
  // three times the change over the days between. From 480 to 470 in 14 days, 30 / 14 gives 2 and
  // the band 52. From 400 to 415 in one day it is 50 - 45 = 5, left as one character. From 500 to
  // 480 in one day it is 110, which as text sorts below 46 and ends as 47.
  const RunRecord current = Weighed("20130301", "480");
  // On the flat, Factor15Old joins the last three digits of the dam's and the horse's birth years,
  // with later years grouped: dam 1999 gives 998, horse 2010 gives 001. Over jumps it is the dam's
  // year, held at 1996, then 00. The pedigree keys replace certain numbers, so 11201588 becomes
  // 11402531 in block 4 or 5 but stays as it is for the sire.
  Check({
      {"records 1 and 2", "Factor30Old", {Weighed("20130101", "480"), current}, Code("1250")},
      {"equal weights", "Factor30Old", {Weighed("20130101", "480"), Weighed("20130115", "480"), current},
       Code("1150")},
      {"another course, 3 x 10 / 14", "Factor30Old",
       {Weighed("20130101", "480", "06"), Weighed("20130115", "470"), current}, Code("1252")},
      {"the same day", "Factor30Old", {Weighed("20130101", "470"), Weighed("20130101", "480"), current},
       Code("1150")},
      {"a band of 100 or more compares below 46", "Factor30Old",
       {Weighed("20130101", "500"), Weighed("20130102", "480"), current}, Code("1147")},
      {"a one-character band stays", "Factor30Old",
       {Weighed("20130101", "400"), Weighed("20130102", "415"), current}, Code("115")},
      {"an unweighed run", "Factor30Old", {Weighed("20130101", "000"), Weighed("20130102", "415"), current},
       Code("1150")},
      {"flat, dam 1983, horse 1998", "Factor15Old", {Born("10", "1983", "1998")}, Code("983998")},
      {"flat, dam 1984, horse 2001", "Factor15Old", {Born("10", "1984", "2001")}, Code("984001")},
      {"flat, dam 1998, horse 2010", "Factor15Old", {Born("10", "1998", "2010")}, Code("998001")},
      {"flat, dam 1999, horse 2011", "Factor15Old", {Born("10", "1999", "2011")}, Code("998011")},
      {"jumps, dam 1996", "Factor15Old", {Born("51", "1996", "2011")}, Code("199600")},
      {"jumps, dam 1976", "Factor15Old", {Born("51", "1976", "2011")}, Code("197600")},
      {"jumps, dam 1975", "Factor15Old", {Born("51", "1975", "2011")}, Code("197500")},
      {"jumps, dam 2001", "Factor15Old", {Born("51", "2001", "2011")}, Code("199600")},
      {"no number", "Factor15Old", {Born("1x", "2001", "2011")}, Fails()},
      {"sire key", "Factor23SireStub", {Ancestors("11201333", "1", "2")}, Code("1111201333")},
      {"unknown sire", "Factor23SireStub", {Ancestors("00000000", "1", "2")}, Code("1100000005")},
      {"unknown block 5", "Factor20PedigreeKey6", {Ancestors("1", "1", "00000000")}, Code("1100000005")},
      {"replaced block 5", "Factor20PedigreeKey6", {Ancestors("1", "1", "11201333")}, Code("1111401909")},
      {"replaced block 5", "Factor20PedigreeKey6", {Ancestors("1", "1", "11201588")}, Code("1111402531")},
      {"unknown block 4", "Factor20PedigreeKey5", {Ancestors("1", "00000000", "1")}, Code("1111201232")},
      {"replaced block 4", "Factor20PedigreeKey5", {Ancestors("1", "11201588", "1")}, Code("1111402531")},
      {"the sire's number is not replaced", "Factor23SireStub", {Ancestors("11201588", "1", "2")},
       Code("1111201588")},
  });
}

TEST_F(FemaleLine, Factor30OldFailsOnABadDateOrWeight) {
  const RunRecord current = Weighed("20130301", "480");
  // February 30 has eight digits, so it takes a calendar check to make this fail.
  EXPECT_EQ(OnLast("Factor30Old", {Weighed("20130230", "480"), Weighed("20130115", "480"), current}), Fails());
  EXPECT_EQ(OnLast("Factor30Old", {Weighed("20130101", "48x"), Weighed("20130115", "480"), current}), Fails());
  // A run whose own date is bad is not read.
  EXPECT_EQ(OnLast("Factor30Old", {Weighed("20130101", "480"), Weighed("20130115", "480"), Weighed("2013xx01", "1")}),
            "1150");
}

}  // namespace
}  // namespace kvl::alternatives::testing
