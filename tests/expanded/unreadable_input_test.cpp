// "計算" on inputs that exist but cannot be read: a failure said in its
// message, never expanded records with blank fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "expanded/expanded_form.h"
#include "expanded/expanded_viewer.h"
#include "expanded/fixture.h"
#include "expanded/reference_tables.h"
#include "support/fake_host.h"
#include "support/thread_count.h"

namespace kvl::expanded {
namespace {

using testing::DataFolder;

const testing::RaceKey kRace{"05", "2005", "0612", "11"};

// The form opened on `data`, what its opening said left out.
struct LoadedForm {
  explicit LoadedForm(DataFolder& data) : form(host, data.drive) {
    form.Load();
    // The tests read messages by index and count, so anything said by Load would shift them.
    host.messages.clear();
  }
  // The host must be declared before the form, which is constructed with it. The tests' structured
  // bindings also take the members in this order, as host and then form.
  kvl::testing::FakeHost host;
  FormKVLQM7DEXPDSETUP2019 form;
};

TEST(UnreadableInput, AnInputTableInPlaceOfAFolderStopsTheBuildBeforeAnyFile) {
  for (const char* input : {"UMOPTION1NNEW.dat", "HNOPTION1NNEW.dat", "KSOPTION1NNEW.dat", "RAOPTION1NNEW.dat"}) {
    SCOPED_TRACE(input);
    DataFolder data;
    const std::string horse = "0000000001";
    data.Write("KETTONUM20200101.dat", testing::IdList({horse}));
    data.Entries(horse, {testing::Entry(horse, kRace, "J0001", 1)});
    // Content that no build would produce, so finding it unchanged afterwards proves that the
    // horse's file was not rewritten.
    data.Write("UMAGOTOEXSETUP/" + horse + "EX.dat", "earlier build");
    std::filesystem::create_directory(data.Path(input));
    LoadedForm loaded(data);
    auto& [host, form] = loaded;
    form.Command1.Click();
    ASSERT_EQ(host.messages.size(), 1u);
    // The message gives the path on the emulated C: drive, not the temporary folder where the data
    // really lies. The exact match also shows that the three other tables, which are not written
    // here, are not complained of.
    EXPECT_EQ(host.messages[0], "開けませんでした: C:\\KVLQM7DPROJECT\\" + std::string(input) +
                                    "（フォルダです）\n拡張ファイルは書かれていません");
    EXPECT_EQ(data.Read("UMAGOTOEXSETUP/" + horse + "EX.dat"), "earlier build");
  }
}

// The tables are read side by side: what failed is said in their order
// whatever the threads.
TEST(UnreadableInput, TablesThatCannotBeReadAreSaidInTheirOrder) {
  for (const unsigned threads : kvl::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    kvl::testing::ThreadCount count(threads);
    DataFolder data;
    // The folders are made in an order other than the expected one (UM, KS, RA), so the message
    // cannot simply be following creation order. All three failures share one message, with the
    // closing line given once.
    for (const char* input : {"RAOPTION1NNEW.dat", "UMOPTION1NNEW.dat", "KSOPTION1NNEW.dat"})
      std::filesystem::create_directory(data.Path(input));
    LoadedForm loaded(data);
    auto& [host, form] = loaded;
    form.Command1.Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "開けませんでした: C:\\KVLQM7DPROJECT\\UMOPTION1NNEW.dat（フォルダです）\n"
              "開けませんでした: C:\\KVLQM7DPROJECT\\KSOPTION1NNEW.dat（フォルダです）\n"
              "開けませんでした: C:\\KVLQM7DPROJECT\\RAOPTION1NNEW.dat（フォルダです）\n拡張ファイルは書かれていません");
  }
}

TEST(UnreadableInput, AHorseListThatCannotBeReadOrWasLeftShortIsSaid) {
  {
    DataFolder data;
    std::filesystem::create_directory(data.Path("KETTONUM20200101.dat"));
    LoadedForm loaded(data);
    auto& [host, form] = loaded;
    form.Command1.Click();
    ASSERT_EQ(host.messages.size(), 1u);
    // With no list there is nothing to build, and the message lacks the closing line about
    // expanded files that a failed table brings.
    EXPECT_EQ(host.messages[0], "読めませんでした: C:\\KVLQM7DPROJECT\\KETTONUM20200101.dat（フォルダです）");
  }
  {
    DataFolder data;
    const std::string horse = "0000000001";
    // One whole id, then a second cut off after five digits with neither closing quote nor line
    // end.
    data.Write("KETTONUM20200101.dat", "\"" + horse + "\"\r\n\"00000");  // its writer failed
    data.Entries(horse, {testing::Entry(horse, kRace, "J0001", 1)});
    LoadedForm loaded(data);
    auto& [host, form] = loaded;
    form.Command1.Click();
    EXPECT_EQ(data.Expanded(horse).size(), 1u);  // what the list holds is still built
    ASSERT_FALSE(host.messages.empty());
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(host.messages[0].rfind("途中で切れています: C:\\KVLQM7DPROJECT\\KETTONUM20200101.dat", 0), 0u)
        << host.messages[0];
  }
}

TEST(UnreadableInput, ShowSaysAnActiveListThatCannotBeReadOrWasLeftShort) {
  {
    DataFolder data;
    std::filesystem::create_directory(data.Path("KETTONUM20200101Q.dat"));
    LoadedForm loaded(data);
    auto& [host, form] = loaded;
    form.Command2.Click();
    EXPECT_EQ(host.messages,
              std::vector<std::string>{"読めませんでした: C:\\KVLQM7DPROJECT\\KETTONUM20200101Q.dat（フォルダです）"});
  }
  {
    DataFolder data;
    data.Write("KETTONUM20200101Q.dat", "\"0000000001\"\r\n\"00000");
    LoadedForm loaded(data);
    auto& [host, form] = loaded;
    form.Command2.Click();
    // The cut-off id counts as an item too: one whole id and the fragment make two.
    EXPECT_EQ(form.List1.items().size(), 2u);  // what the list holds is still shown
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].rfind("途中で切れています: C:\\KVLQM7DPROJECT\\KETTONUM20200101Q.dat", 0), 0u)
        << host.messages[0];
  }
}

TEST(UnreadableInput, AnExpandedFileLargerThanTheGridHoldsIsSaid) {
  DataFolder data;
  data.Write("UMAGOTOEXSETUP/0000000001EX.dat", "");
  // Resizing needs an existing file, hence the empty write before it. The cast matters as well,
  // since shifting a plain int by 40 would be undefined where int has 32 bits.
  std::filesystem::resize_file(data.Path("UMAGOTOEXSETUP/0000000001EX.dat"), std::uintmax_t{1} << 40);
  kvl::testing::FakeHost host;
  prep::StepContext context(data.drive, host, [](std::string) {});
  // An oversized file has to come back as false with one message, rather than as an exception from
  // trying to hold 2^40 bytes.
  EXPECT_FALSE(ShowExpandedRecords(context, ExpandedState{}, "0000000001EX.dat"));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind("レコードが多すぎます: ", 0), 0u) << host.messages[0];
}

TEST(UnreadableInput, ATableLargerThanTheStepHoldsIsAFailure) {
  DataFolder data;
  // A sparse file: no disk space, yet a count no table can hold.
  data.Write("RAOPTION1NNEW.dat", "");
  std::filesystem::resize_file(data.Path("RAOPTION1NNEW.dat"), std::uintmax_t{1} << 40);
  // The loader is called directly, with no host to tell: the failure travels in the returned
  // value, and why() holds the text that a caller can show.
  auto table = LoadRaceTable(data.drive);
  // Stops the test if a table did come back, because why() is read next and belongs to a failure.
  ASSERT_FALSE(table);
  EXPECT_EQ(table.why().rfind("レコードが多すぎます: C:\\KVLQM7DPROJECT\\RAOPTION1NNEW.dat", 0), 0u) << table.why();
}

}  // namespace
}  // namespace kvl::expanded
