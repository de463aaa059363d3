/*
 * Runs the category form on a temporary folder with a fake host, checking what loading reads, what
 * it reports and what its buttons write. Totals, WriteTurfModel and WriteOtherInputs lay down the
 * table files; a test may then spoil some of them, builds the form, calls Load and looks at the
 * form's state, the host's messages or the written files. The table files have to be in place
 * before Load, because the constructor leaves the tables empty.
 */
#include "category/category_form.h"

#include <gtest/gtest.h>

#include <string>

#include "category/category_fixture.h"
#include "factors/model.h"
#include "formats/category_files.h"

namespace kvl::category {
namespace {

namespace cat = formats::category;
namespace ex = formats::ex;
namespace item = formats::item;

using testing::CategoryFolder;
using testing::ExRun;
using testing::IdList;

// Gives the bytes of a totals file: `first` for factor 1, `each` for the other 29. Totals(2, 1)
// adds up to 31, the number of values WriteTurfModel writes whatever totals it is handed, so other
// arguments make the totals disagree with the model's files.
std::string Totals(int first, int each) {
  std::string s;
  for (int p = 1; p <= cat::kFactors; ++p) cat::AppendCount(s, p == 1 ? first : each);
  return s;
}

// A turf model whose factor 1 has two categories and every other factor one.
void WriteTurfModel(CategoryFolder& data, const std::string& totals) {
  std::string list, counts, agari, pace, soha;
  for (int p = 1; p <= cat::kFactors; ++p) {
    const int n = p == 1 ? 2 : 1;
    for (int k = 1; k <= n; ++k) {
      std::string value = p == 1 ? (k == 1 ? "2014" : "2015") : "1";
      // Values are stored blank-padded to their factor's width. Factors count from 1 and the
      // widths from 0, hence p - 1. Factor 1 is nine wide, so "2015" gets five blanks.
      value.resize(static_cast<std::size_t>(item::kItemWidths[static_cast<std::size_t>(p - 1)]), ' ');
      cat::AppendCategoryValue(list, value);
      // Factor 1's two categories get counts 10 and 20 and agari weights 0.5 and 1.0, so a value
      // read from the wrong index shows.
      cat::AppendCount(counts, 10 * k);
      cat::AppendWeight(agari, 0.5f * static_cast<float>(k));
      cat::AppendWeight(pace, 1.5f);
      cat::AppendWeight(soha, 2.5f);
    }
  }
  data.Write("OPTION1N/QA1SibaTotalData201401N2018.dat", totals);
  data.Write("OPTION1N/SibaItemCategory201401N2018.dat", list);
  data.Write("OPTION1N/SibaItemCategoryCount201401N2018.dat", counts);
  data.Write("OPTION1N/QA1SibaAgariWeightData201401N2018.dat", agari);
  data.Write("OPTION1N/QA1SibaPaceWeightData201401N2018.dat", pace);
  data.Write("OPTION1N/QA1SibaSohaWeightData201401N2018.dat", soha);
}

void WriteOtherInputs(CategoryFolder& data) {
  data.Write("KETTONUM20200101.dat", IdList({"H000000001", "H000000002"}));
  data.Write("KETTOMASSHO.dat", "\"H000000001\",\"0012\"\r\n\"H000000002\",\"1003\"\r\n");
  std::string block;
  for (int g = 0; g < 13; ++g) block += "\"B" + std::to_string(g) + "\",\"n\",\"2000\",\"p\",\"s\",\"d\"\r\n";
  // Two equal blocks of 13 lines, B0 to B12: the table loads with size 2, and row 12 is a block's
  // last.
  data.Write("FL20200101.dat", block + block);
  // Zero totals agree with empty files, so these two surfaces load without a message.
  for (const char* s : {"Dirt", "Shog"}) data.EmptyModel(s, Totals(0, 0));
}

TEST(CategoryForm, LoadsItsTablesWhenLoadedNeverWhenBuilt) {
  CategoryFolder data;
  WriteOtherInputs(data);
  WriteTurfModel(data, Totals(2, 1));
  FormCATEGORYSETUP2019 form(data.host, data.drive);
  EXPECT_TRUE(form.state().HorseKey.empty());
  EXPECT_EQ(form.Text1.text(), "Text1");
  EXPECT_EQ(form.Label1.caption(), "抽出期間(例\u3000200101->201401）から");
  EXPECT_EQ(form.Frame1.caption(), "コース選択");
  form.Load();
  EXPECT_TRUE(data.host.messages.empty()) << data.host.messages.front();

  const CategoryState& s = form.state();
  EXPECT_EQ(s.HorseKey, (std::vector<std::string>{"H000000001", "H000000002"}));
  ASSERT_EQ(s.HorseStatusTable.size(), 2u);
  EXPECT_EQ(s.HorseStatusTable[1][1], "1003");
  ASSERT_EQ(s.FemaleLineTable.size(), 2u);
  EXPECT_EQ(s.FemaleLineTable.Block(1)[12][0], "B12");
  // Index 0 of a factor's weights stands for an unknown value, so its categories start at index 1.
  const formats::SurfaceModel& turf = s.models[0];
  EXPECT_EQ(turf.CatTotal[1], 2);
  EXPECT_EQ(turf.CatValue[1][2], "2015     ");
  EXPECT_EQ(turf.AgariWeight[1][0], 0.0f);  // a value the model does not know
  EXPECT_EQ(turf.AgariWeight[1][2], 1.0f);
  EXPECT_EQ(turf.CatCount[1][1], 10);
  EXPECT_EQ(s.models[1].CatTotal[1], 0);

  // The look-up goes through the hash built at the loading.
  factors::FactorContext& c = form.state().context;
  ASSERT_NE(c.modelIndex, nullptr);
  c.ExRec = ExRun();
  EXPECT_EQ(factors::FindModelCategory(c, 1, "2015     "), 2);
  // The look-up compares the padded value: without its five blanks "2015" matches nothing and
  // gives 0.
  EXPECT_EQ(factors::FindModelCategory(c, 1, "2015"), 0);
}

TEST(CategoryForm, OpensWithoutTheTablesItCouldNotReadAndNamesTheirFilesOnce) {
  CategoryFolder data;
  WriteOtherInputs(data);
  // Factor 1's total beyond the tables' bound; the list ends inside a block.
  WriteTurfModel(data, Totals(6001, 1));
  data.Write("FL20200101.dat", "\"B0\",\"n\"\r\n");
  std::filesystem::remove(data.Path("OPTION1N/QA1ShogPaceWeightData201401N2018.dat"));
  std::filesystem::remove(data.Path("KETTOMASSHO.dat"));
  FormCATEGORYSETUP2019 form(data.host, data.drive);
  form.Load();
  ASSERT_EQ(data.host.messages.size(), 1u);
  const std::string& m = data.host.messages[0];
  for (const char* name : {"QA1SibaTotalData201401N2018.dat", "FL20200101.dat", "QA1ShogPaceWeightData201401N2018.dat",
                           "KETTOMASSHO.dat"})
    EXPECT_NE(m.find(name), std::string::npos) << name << "\n" << m;
  EXPECT_EQ(m.find("KETTONUM"), std::string::npos) << m;
  EXPECT_EQ(form.state().HorseKey.size(), 2u);
  // The totals file gives factor 2 a total of 1, so the 0 shows that factor 1's total leaves the
  // whole turf model blank, not just its own factor.
  EXPECT_EQ(form.state().models[0].CatTotal[2], 0);
  EXPECT_TRUE(form.state().FemaleLineTable.empty());
  EXPECT_TRUE(form.state().HorseStatusTable.empty());
}

// Totals that ask for one value more than the model files hold: each file
// is named with the totals file and the numbers, since either may be wrong.
TEST(CategoryForm, AModelFileShortOfItsTotalsNamesBothFiles) {
  CategoryFolder data;
  WriteOtherInputs(data);
  // The totals come to 3 + 29 = 32, while each model file holds 2 + 29 = 31 values. The values run
  // out at the end of the file, so the message points at factor 30 although factor 1's total is
  // the one raised.
  WriteTurfModel(data, Totals(3, 1));
  FormCATEGORYSETUP2019 form(data.host, data.drive);
  form.Load();
  ASSERT_EQ(data.host.messages.size(), 1u);
  const std::string& m = data.host.messages[0];
  const std::string totals = "C:\\KVLQM7DPROJECT\\OPTION1N\\QA1SibaTotalData201401N2018.dat";
  for (const char* name : {"SibaItemCategory", "QA1SibaAgariWeightData", "QA1SibaPaceWeightData", "QA1SibaSohaWeightData",
                           "SibaItemCategoryCount"}) {
    SCOPED_TRACE(name);
    const std::string line = "読めませんでした: C:\\KVLQM7DPROJECT\\OPTION1N\\" + std::string(name) +
                             "201401N2018.dat（値が足りません: " + totals +
                             " の合計 32 個のところ 31 個です（因子 30 の 1 番目で終わっています））";
    // The newline added to the message lets its last line match as well.
    EXPECT_NE((m + "\n").find("\n" + line + "\n"), std::string::npos) << m;  // each on a line of its own
  }
  EXPECT_EQ(form.state().models[0].CatValue[1].size(), 0u);
}

TEST(CategoryForm, TheOptionsChooseTheSurfaceAndEachInstanceHasItsOwnState) {
  CategoryFolder data;
  WriteOtherInputs(data);
  WriteTurfModel(data, Totals(2, 1));
  // Track code 23 makes this a dirt run, while the second horse keeps the default 10, a turf one;
  // only the first may enter the dirt list.
  data.Horse("H000000001", {ExRun({{ex::kTrackCode, "23"}})});
  data.Horse("H000000002", {ExRun()});
  FormCATEGORYSETUP2019 first(data.host, data.drive), second(data.host, data.drive);
  first.Load();
  second.Load();
  first.Option2.SetValue(true);
  first.Text1.Type("201401");
  first.Command1.Click();
  EXPECT_EQ(data.Read("DIRT201401N.dat"), IdList({"H000000001"}));
  EXPECT_EQ(first.Text1.text(), "終わり");
  // Needs the list that Command1 has just written.
  first.Command3.Click();
  EXPECT_EQ(first.Text1.text(), "ダート終わり");
  EXPECT_EQ(data.Items("DIRT").size(), 1u);

  // The other instance has chosen nothing yet and its buffer is untouched.
  second.Text1.Type("201401");
  second.Command1.Click();
  // Both forms report to the same host, so the count also covers the loads and the first form's
  // presses. The one message expected comes from pressing with no surface chosen.
  EXPECT_EQ(data.host.messages.size(), 1u);
  EXPECT_EQ(second.state().context.ItemRec[0], '\0');
  EXPECT_NE(first.state().context.ItemRec[0], '\0');
}

}  // namespace
}  // namespace kvl::category
