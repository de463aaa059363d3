#include "platform/forms.h"

#include <gtest/gtest.h>

#include "support/fake_host.h"

namespace kvl::platform {
namespace {

class TwoSteps : public Form {
 public:
  explicit TwoSteps(Host& host)
      : Form(host, "TwoSteps", "two"), Command1(*this, "Command1", "one"), Command2(*this, "Command2", "two"),
        Cancel(*this, "Cancel", "cancel", "", false), List1(*this, "List1") {}
  CommandButton Command1, Command2, Cancel;
  ListBox List1;
};

TEST(BusyGuard, NoSecondStepStartsWhileOneLetsTheWindowSystemWork) {
  kvl::testing::FakeHost host;
  TwoSteps form(host);
  int first = 0, second = 0, cancels = 0, listClicks = 0;
  form.List1.AddItem("a");
  form.Command1.onClick = [&] {
    ++first;
    EXPECT_FALSE(form.Command2.enabled());
    EXPECT_TRUE(form.Cancel.enabled());
    host.ProcessEvents();
  };
  form.Command2.onClick = [&] { ++second; };
  form.Cancel.onClick = [&] { ++cancels; };
  form.List1.onClick = [&] { ++listClicks; };
  host.onProcessEvents = [&] {
    form.Command2.Click();
    form.Command1.Click();
    form.List1.Click(0);
    form.Cancel.Click();
  };
  form.Command1.Click();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(listClicks, 0);
  EXPECT_EQ(cancels, 1);  // not a step: the progress form's cancel must work
  EXPECT_FALSE(host.busy());
  form.Command2.Click();
  EXPECT_EQ(second, 1);
}

TEST(Controls, KeepTheirValuesInRange) {
  kvl::testing::FakeHost host;
  Form form(host, "F", "f");
  ProgressBar bar(form, "ProgressBar1");
  bar.SetRange(0, 10);
  bar.SetValue(12);
  EXPECT_EQ(bar.value(), 10);
  bar.SetValue(-1);
  EXPECT_EQ(bar.value(), 0);
  OptionButton a(form, "Option1", "a"), b(form, "Option2", "b");
  a.SetValue(true);
  b.SetValue(true);
  EXPECT_FALSE(a.value());
  EXPECT_TRUE(b.value());
  Grid grid(form, "G", 3, 2, 1, 1);
  grid.SetTextMatrix(2, 1, "x");
  grid.SetCols(4);
  EXPECT_EQ(grid.TextMatrix(2, 1), "x");
  EXPECT_EQ(grid.TextMatrix(2, 3), "");
  grid.SetTextMatrix(9, 9, "ignored");
  EXPECT_EQ(grid.TextMatrix(9, 9), "");
}

TEST(Controls, ClosingAFormStopsItsTimers) {
  kvl::testing::FakeHost host;
  Form form(host, "F", "f");
  Timer timer(form, "Timer1");
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  timer.SetEnabled(true);
  timer.Tick();
  form.Close();
  timer.Tick();
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer.enabled());
}

}  // namespace
}  // namespace kvl::platform
