// The categorisations from the command line: each prints the category grid
// once it is filled, from its headings to its last row with a category.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "category/category_fixture.h"

namespace kvl::category {
namespace {

namespace item = formats::item;

// A status of -1 remains when the command could not be started or its shell did not exit normally.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the program through the shell. popen gives back one stream, so standard output comes
// through the pipe and standard error goes to a file in the drive folder. `words` is left unquoted
// for the shell to split into arguments, while the paths stand in single quotes and so must not
// contain one.
Outcome RunKvlprep(const std::filesystem::path& driveC, const std::string& words) {
  const char* dir = std::getenv("KVL_BINARY_DIR");
  const std::filesystem::path program = std::filesystem::path(dir ? dir : ".") / "kvlprep";
  const std::filesystem::path err = driveC / "stderr.txt";
  const std::string command = "'" + program.string() + "' --headless --drive-c '" + driveC.string() + "' " + words +
                              " 2>'" + err.string() + "'";
  Outcome o;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return o;
  }
  char buffer[4096];
  // Appends by the count read, so zero bytes in the output are kept; a count of 0 ends the loop.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) o.out.append(buffer, n);
  // pclose waits for the command to end, so the error file is complete when it is read below.
  const int status = ::pclose(pipe);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.err = kvl::testing::ReadBytes(err);
  return o;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Builds a record whose factor 1 is the caller's and whose other factors are all "1", so two
// records differ in factor 1 alone.
std::string Record(std::string_view factor1) {
  item::Buffer b{};
  for (const records::Field f : {item::kAgariTarget, item::kPaceTarget, item::kSohaTarget}) item::Fill(b, f, "5000000");
  for (int p = 1; p <= item::kFactorCount; ++p) item::Fill(b, item::ItemField(p), p == 1 ? factor1 : "1");
  item::Fill(b, item::kRecordEnd, "\r\n");
  return std::string(b.data(), b.size());
}

// Models of no categories, so that the form opens without a message.
void WriteEmptyModels(testing::CategoryFolder& data) {
  data.Write("KETTONUM20200101.dat", "");
  data.Write("KETTOMASSHO.dat", "");
  data.Write("FL20200101.dat", "");
  std::string zeros;
  for (int p = 0; p < 30; ++p) zeros += "0\r\n";
  for (const char* s : {"Siba", "Dirt", "Shog"}) {
    data.Write(std::string("OPTION1N/QA1") + s + "TotalData201401N2018.dat", zeros);
    for (const char* f : {"ItemCategory", "ItemCategoryCount"})
      data.Write(std::string("OPTION1N/") + s + f + "201401N2018.dat", "");
    for (const char* f : {"Agari", "Pace", "Soha"})
      data.Write(std::string("OPTION1N/QA1") + s + f + "WeightData201401N2018.dat", "");
  }
}

TEST(CategorisationHeadless, PrintsTheGridOfEachCategorisationToItsLastCategory) {
  testing::CategoryFolder data;
  WriteEmptyModels(data);
  // Factor 1 has two categories, Y twice and X once, while factors 2 to 30 have the single
  // category "1" counted three times. The grid therefore needs two rows, with Y expected first.
  data.Write("SIBAITEM201401N2018.dat", Record("X") + Record("Y") + Record("Y"));
  const Outcome r = RunKvlprep(data.dir.path(), "category cat-turf cat-jumps");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto lines = Lines(r.out);
  // Three lines for turf, the headings and two rows, and one for the jumps.
  ASSERT_EQ(lines.size(), 4u) << r.out;
  const std::string head = "芝IC\t(1)年場回日ト\t(1)n\t(2)頭数馬番\t(2)n\t", tail = "\t(30)前々走馬体重増減\t(30)n";
  EXPECT_TRUE(lines[0].starts_with(head)) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(tail)) << lines[0];
  std::string row1 = "1\tY        \t2";
  // A category is shown at its full field width: "1" and then width - 1 blanks. The widths are
  // indexed from 0, hence p - 1.
  for (int p = 2; p <= 30; ++p) row1 += "\t" + std::string("1") + std::string(item::kItemWidths[p - 1] - 1, ' ') + "\t3";
  EXPECT_EQ(lines[1], row1);
  // Factors 2 to 30 have no second category, but their cells are still printed empty: 29 factors
  // with two cells each give 58 tabs.
  EXPECT_EQ(lines[2], "2\tX        \t1" + std::string(58, '\t'));
  // An empty jumps file: the headings only.
  EXPECT_EQ(lines[3].substr(0, 6), "障IC\t");
  // Six bytes cover the whole first line, "0,30" with its CR LF.
  EXPECT_EQ(data.Read("QA1ShogTotalData201401N2018.dat").substr(0, 6), "0,30\r\n");
}

}  // namespace
}  // namespace kvl::category
