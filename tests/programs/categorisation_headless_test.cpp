// The categorisations from the command line: each prints the category grid
// once it is filled, from its headings to its last row with a category.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "category/category_fixture.h"
#include "support/lines.h"
#include "support/program_run.h"

namespace kvl::category {
namespace {

namespace item = formats::item;

using Outcome = kvl::testing::ProgramOutcome;
using testing::FactorRecord;
using kvl::testing::Lines;

// Models of no categories, so that the form opens without a message.
void WriteEmptyModels(testing::CategoryFolder& data) {
  data.Write("KETTONUM20200101.dat", "");
  data.Write("KETTOMASSHO.dat", "");
  data.Write("FL20200101.dat", "");
  std::string zeros;
  for (int p = 0; p < 30; ++p) zeros += "0\r\n";
  for (const char* s : {"Siba", "Dirt", "Shog"}) data.EmptyModel(s, zeros);
}

TEST(CategorisationHeadless, PrintsTheGridOfEachCategorisationToItsLastCategory) {
  testing::CategoryFolder data;
  WriteEmptyModels(data);
  data.Write("SIBAITEM201401N2018.dat",
             FactorRecord({{1, "X"}}) + FactorRecord({{1, "Y"}}) + FactorRecord({{1, "Y"}}));
  data.Write("SHOGITEM201401N2018.dat", "");
  const Outcome r = kvl::testing::RunKvlprepHeadless(data.dir.path(), "category cat-turf cat-jumps");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto lines = Lines(r.out, "\n");
  ASSERT_EQ(lines.size(), 4u) << r.out;
  const std::string head = "芝IC\t(1)年場回日ト\t(1)n\t(2)頭数馬番\t(2)n\t", tail = "\t(30)前々走馬体重増減\t(30)n";
  EXPECT_TRUE(lines[0].starts_with(head)) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(tail)) << lines[0];
  std::string row1 = "1\tY        \t2";
  for (int p = 2; p <= 30; ++p) row1 += "\t" + std::string("1") + std::string(item::kItemWidths[p - 1] - 1, ' ') + "\t3";
  EXPECT_EQ(lines[1], row1);
  EXPECT_EQ(lines[2], "2\tX        \t1" + std::string(58, '\t'));
  // An empty jumps file: the headings only.
  EXPECT_EQ(lines[3].substr(0, 6), "障IC\t");
  EXPECT_EQ(data.Read("QA1ShogTotalData201401N2018.dat").substr(0, 6), "0,30\r\n");
}

}  // namespace
}  // namespace kvl::category
