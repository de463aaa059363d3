/*
 * Drives the viewer form through its list: a test writes a horse's file, adds the file name to
 * List1, clicks it, and reads back the grid and the messages on the fake host. Each file is a run
 * of fixed-length records, and the grid shows them in reverse, one column a record, beside a label
 * column. The fixture loads the form once before the test body, so a second click in one test
 * works on the grid that the first one filled. The later tests use this to check what a shorter,
 * missing or unopenable file does to a filled grid.
 */
#include "expanded/expanded_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "expanded/expanded_form.h"
#include "expanded/fixture.h"
#include "support/fake_host.h"

namespace kvl::expanded {

namespace ex = formats::ex;
namespace {

using platform::Sjis;
using testing::DataFolder;

// Offsets count from 0 and are bytes, so a double-byte character takes two. An offset beyond the
// record's end throws instead of giving an empty text.
std::string Cut(const std::string& r, int offset, int width) {
  return r.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(width));
}

class Viewer : public ::testing::Test {
 protected:
  Viewer() : form(host, data.drive) { form.Load(); }

  // A horse's file of `n` records; record k has its own bytes and a name
  // shorter than its field.
  std::vector<std::string> WriteFile(const std::string& id, int n) {
    std::vector<std::string> records;
    for (int k = 1; k <= n; ++k) {
      std::string r = testing::Pattern(ex::kLength, k);
      // Padding to the full 36 bytes overwrites the pattern there, so what follows the short name
      // is blanks, and a grid that trimmed them would be noticed.
      testing::Set(r, ex::kHorseName, testing::Padded(Sjis("馬") + std::to_string(k), 36));
      records.push_back(r);
    }
    data.Write("UMAGOTOEXSETUP/" + id + "EX.dat", testing::Join(records));
    return records;
  }
  void Click(const std::string& item) {
    form.List1.AddItem(item);
    // The item just added is the last one, so its index is the count less one; earlier items stay
    // in the list.
    form.List1.Click(static_cast<int>(form.List1.items().size()) - 1);
  }

  // The order of these members matters: the form is constructed from the host and the drive, so
  // both must be declared before it.
  DataFolder data;
  kvl::testing::FakeHost host;
  FormKVLQM7DEXPDSETUP2019 form;
};

TEST_F(Viewer, ShowsTheRecordsNewestFirstUnderTheirHeadingsAndLabels) {
  const std::vector<std::string> records = WriteFile("0000000001", 3);
  Click("0000000001EX.dat");
  const platform::Grid& g = form.EXPFG;
  // Three records and the label column make 4 columns; the heading row and 128 rows of data make
  // 129 rows.
  ASSERT_EQ(g.cols(), 4);
  ASSERT_EQ(g.rows(), 129);
  EXPECT_EQ(g.TextMatrix(0, 0), "");
  EXPECT_EQ(g.TextMatrix(0, 1), Sjis("前 1走"));
  EXPECT_EQ(g.TextMatrix(0, 3), Sjis("前 3走"));
  EXPECT_EQ(g.ColWidth(0), 2000);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(g.ColWidth(c), 1500);

  for (int c = 1; c <= 3; ++c) {
    const std::string& r = records[static_cast<std::size_t>(3 - c)];  // column 1 shows record 3
    EXPECT_EQ(g.TextMatrix(1, c), Cut(r, 0, 2));
    EXPECT_EQ(g.TextMatrix(5, c), Cut(r, 19, 8));
    EXPECT_EQ(g.TextMatrix(7, c), r.substr(474, 36)) << "the name keeps its trailing blanks";
    // Rows made of two fields differ in how they join them: nothing between them here, a blank in
    // rows 32 and 47, and in row 111 a dash after each part, the last included.
    EXPECT_EQ(g.TextMatrix(18, c), Cut(r, 346, 8) + Cut(r, 410, 8));
    EXPECT_EQ(g.TextMatrix(32, c), Cut(r, 596, 1) + " " + Cut(r, 42, 1));
    EXPECT_EQ(g.TextMatrix(47, c), Cut(r, 663, 2) + " " + Cut(r, 724, 4));
    EXPECT_EQ(g.TextMatrix(111, c), Cut(r, 944, 3) + "-" + Cut(r, 947, 3) + "-" + Cut(r, 950, 3) + "-" + Cut(r, 953, 3) + "-");
    // Rows 113 and 114 run against the order of the bytes: the field at 1026 comes before the one
    // at 1023.
    EXPECT_EQ(g.TextMatrix(113, c), Cut(r, 1026, 3));
    EXPECT_EQ(g.TextMatrix(114, c), Cut(r, 1023, 3));
    EXPECT_EQ(g.TextMatrix(117, c), Cut(r, 1035, 72));
    EXPECT_EQ(g.TextMatrix(121, c), Cut(r, 40, 2));
    EXPECT_EQ(g.TextMatrix(128, c), Cut(r, 186, 10));
  }

  // The labels as the operator knows them, repeated and odd ones included.
  const std::vector<std::pair<int, std::string>> labels = {
      {1, "レコードスペック"},      {5, "レース開催場所回日R"}, {18, "母父馬繁殖番号+父父"},
      {32, "予備"},                {63, "予備"},              {64, "予備"},
      {77, "距離(m)"},             {88, "同着本賞金5着"},      {89, "同着本賞金5着"},
      {98, "同着付加賞金3着"},     {99, "同着付加賞金3着"},    {111, "ハロン毎先頭馬タイム"},
      {117, "コ周回各馬通貨順位0"}, {121, "第何子"},            {128, "取引価格（円）"},
  };
  for (const auto& [row, label] : labels) EXPECT_EQ(g.TextMatrix(row, 0), Sjis(label)) << "row " << row;
}

TEST_F(Viewer, AHorseWithFewerRecordsLeavesFewerColumns) {
  WriteFile("0000000001", 10);
  const std::vector<std::string> two = WriteFile("0000000002", 2);
  Click("0000000001EX.dat");
  EXPECT_EQ(form.EXPFG.cols(), 11);
  EXPECT_EQ(form.EXPFG.TextMatrix(0, 10), Sjis("前 10走"));
  // Going from 10 records to 2 must take the grid from 11 columns back to 3, with nothing of the
  // first horse left. Column 1 is then the second record, two[1].
  Click("0000000002EX.dat");
  EXPECT_EQ(form.EXPFG.cols(), 3);
  EXPECT_EQ(form.EXPFG.TextMatrix(7, 1), two[1].substr(474, 36));
}

TEST_F(Viewer, AMissingFileIsCreatedEmptyAndShowsTheLabelsAlone) {
  Click("0000000009EX.dat");
  EXPECT_TRUE(data.Exists("UMAGOTOEXSETUP/0000000009EX.dat"));
  EXPECT_EQ(form.EXPFG.cols(), 1);
  EXPECT_EQ(form.EXPFG.ColWidth(0), 2000);
  EXPECT_EQ(form.EXPFG.TextMatrix(128, 0), Sjis("取引価格（円）"));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Viewer, AFileThatCannotBeOpenedLeavesTheGridAndSaysWhy) {
  WriteFile("0000000001", 2);
  Click("0000000001EX.dat");
  const std::string before = form.EXPFG.TextMatrix(7, 1);
  Click("../KETTONUM20200101.dat");  // not a file name of the folder
  // Removing only the file would not fail, since a missing file is created empty; with its folder
  // gone it cannot be created either.
  std::filesystem::remove_all(data.Path("UMAGOTOEXSETUP"));
  Click("0000000001EX.dat");
  // The first click succeeds and the two after it fail, so message 1 belongs to the removed
  // folder. The grid still has the 3 columns of the first click.
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_NE(host.messages[1].find("UMAGOTOEXSETUP"), std::string::npos) << host.messages[1];
  EXPECT_EQ(form.EXPFG.cols(), 3);
  EXPECT_EQ(form.EXPFG.TextMatrix(7, 1), before);
}

}  // namespace
}  // namespace kvl::expanded
