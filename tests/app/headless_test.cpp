#include "app/headless.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace kvl::app {
namespace {

using platform::CommandButton;
using platform::Form;
using platform::Host;

// A start form that opens a second form, which has a list and a grid.
class Second : public Form {
 public:
  explicit Second(Host& host)
      : Form(host, "Second", "second"), Command1(*this, "Command1", "計算", "calc"), List1(*this, "List1"),
        Grid1(*this, "Grid1", 2, 2, 1, 1), Text1(*this, "Text1") {
    List1.AddItem(platform::Sjis("馬"));
    List1.AddItem("b");
    Command1.onClick = [this] { Text1.SetText("calc done"); };
    List1.onClick = [this] { Grid1.SetTextMatrix(1, 1, List1.items()[static_cast<std::size_t>(List1.selected())]); };
  }
  CommandButton Command1;
  platform::ListBox List1;
  platform::Grid Grid1;
  platform::TextBox Text1;
};

class Start : public Form {
 public:
  explicit Start(Host& host)
      : Form(host, "Start", "start"), Command1(*this, "Command1", "開く", "open"),
        Command2(*this, "Command2", "失敗", "fail"), Command3(*this, "Command3", "計算", "start-calc"),
        Text1(*this, "Text1") {
    Command1.onClick = [this] { this->host().ShowModeless(std::make_unique<Second>(this->host())); };
    Command2.onClick = [this] { this->host().MessageBox("エラー"); };
    Command3.onClick = [this] { Text1.SetText("start calc"); };
  }
  CommandButton Command1, Command2, Command3;
  platform::TextBox Text1;
};

Program TestProgram() {
  Program p;
  p.name = "test";
  p.startForm = [](Host& host, platform::Drive&) -> std::unique_ptr<Form> { return std::make_unique<Start>(host); };
  p.otherForms = [](Host& host, platform::Drive&, Form&) {
    std::vector<std::unique_ptr<Form>> forms;
    forms.push_back(std::make_unique<Second>(host));
    return forms;
  };
  return p;
}

struct Outcome {
  int status;
  std::string out, err;
};

Outcome Headless(std::vector<std::string> words) {
  kvl::testing::TempDir dir;
  Options options;
  options.driveC = dir.path().string();
  std::ostringstream out, err;
  const int status = RunHeadless(TestProgram(), options, words, out, err);
  return {status, out.str(), err.str()};
}

TEST(Headless, WordsPressButtonsInTheLatestFormThenTheStartForm) {
  // "計算" is a caption of both forms: before "open" the start form's, after it the second form's.
  const Outcome r = Headless({"計算", "open", "計算", "Start.Command3", "start-calc"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "start calc\ncalc done\nstart calc\nstart calc\n");
  EXPECT_EQ(r.err, "");
}

TEST(Headless, MessageBoxesGoToStandardErrorAndFailTheRun) {
  const Outcome r = Headless({"fail", "start-calc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "エラー\n");
  EXPECT_EQ(r.out, "start calc\n");  // the remaining words are still pressed
}

TEST(Headless, AnUnknownWordPressesNothing) {
  for (const char* bad : {"nosuch", "Second.Command9", "Command1=3", "List9=1"}) {
    const Outcome r = Headless({"start-calc", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
  }
}

TEST(Headless, ListClicksPrintTheGridDecoded) {
  const Outcome r = Headless({"open", "List1=0", "List1=b"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\t\n\t馬\n\t\n\tb\n");
}

TEST(Headless, ListItemsMustExist) {
  const Outcome r = Headless({"open", "List1=7"});
  EXPECT_EQ(r.status, 1);
}

TEST(Headless, HelpListsEveryFormsControls) {
  const std::string help = HelpText(TestProgram());
  EXPECT_NE(help.find("Command3  \"計算\"  start-calc"), std::string::npos) << help;
  EXPECT_NE(help.find("Second \"second\""), std::string::npos) << help;
}

}  // namespace
}  // namespace kvl::app
