#include "alternatives/count_tables.h"

#include <gtest/gtest.h>

#include <memory>

#include "cases.h"

namespace kvl::alternatives::testing {
namespace {

class CountTables : public CaseTest {};

TEST_F(CountTables, NeverFilledTablesGive000AndFailOnlyOnTheirConversions) {
  RunRecord noJockey = TypicalRun("20130105", "10", "1600");
  noJockey.Set(ex::kJockeyCode, "     ");
  RunRecord bigTrainer = TypicalRun("20130105", "10", "1600");
  bigTrainer.Set(ex::kTrainerCode, "40000");
  Check({
      {"turf", "Factor06JockeyTable", {TypicalRun("20130105", "10", "1600")}, Code("000")},
      {"jumps", "Factor19TrainerTable", {TypicalRun("20130105", "51", "3000")}, Code("000")},
      {"a blank jockey code", "Factor06JockeyTable", {noJockey}, Fails()},
      {"a trainer code above 32767", "Factor19TrainerTable", {bigTrainer}, Fails()},
      {"a track code that is no number", "Factor06JockeyTable", {TypicalRun("20130105", "x", "1600")}, Fails()},
  });
}

TEST(CountTableCode, IsTheShareOfTheRowOnTheSurface) {
  auto table = std::make_unique<CountTable>();
  (*table)[7][0] = 1234;
  (*table)[7][1] = 6;   // turf numerator
  (*table)[7][16] = 6;  // turf, denominator only
  (*table)[7][37] = 3;  // jumps
  (*table)[7][40] = 1;
  (*table)[9][0] = 1234;  // a later row of the same key is never read
  (*table)[9][1] = 100;
  (*table)[1800][0] = 555;  // beyond the rows searched
  (*table)[1800][7] = 5;
  (*table)[0][7] = 1;  // row 0 answers for a key not found
  (*table)[0][10] = 1;
  EXPECT_EQ(CountTableCode(*table, 1234, 10), "120");  // 12.5 to 12
  EXPECT_EQ(CountTableCode(*table, 1234, -3), "190");  // jumps: 18.75 to 19
  EXPECT_EQ(CountTableCode(*table, 1234, 77), "190");
  EXPECT_EQ(CountTableCode(*table, 1234, 30), "000");  // no dirt counts
  EXPECT_EQ(CountTableCode(*table, 555, 30), "120");   // row 0: 12.5 to 12
  (*table)[7][16] = 0;
  EXPECT_EQ(CountTableCode(*table, 1234, 10), "200");  // 25 capped
}

}  // namespace
}  // namespace kvl::alternatives::testing
