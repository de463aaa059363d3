/*
 * Drives forms and their controls through a fake host, which records message boxes and runs a hook
 * whenever events are processed. A click runs the control's handler as a step, and the busy guard
 * blocks other steps until it returns. An exception leaving a step ends up as text in
 * host.messages. The remaining tests set control values directly and check how the form limits,
 * links or stops them.
 */
#include "platform/forms.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "support/fake_host.h"

namespace kvl::platform {
namespace {

// The controls register with *this, which works because the Form base is built before the members.
// Cancel passes false as its last argument and is the button that stays enabled while a step runs.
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
  // These checks sit inside the handler because the enabled states differ only while the step is
  // running.
  form.Command1.onClick = [&] {
    ++first;
    EXPECT_FALSE(form.Command2.enabled());
    EXPECT_TRUE(form.Cancel.enabled());
    host.ProcessEvents();
  };
  form.Command2.onClick = [&] { ++second; };
  form.Cancel.onClick = [&] { ++cancels; };
  form.List1.onClick = [&] { ++listClicks; };
  // The hook clicks while Command1's handler is still on the stack. Without the guard the click on
  // Command1 would run that handler again, which processes events again, and so on without end.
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
  // Now the same click gets through, so it was the guard that held second at 0 and not a missing
  // handler.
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
  // Option buttons on one form exclude each other: setting b clears a.
  OptionButton a(form, "Option1", "a"), b(form, "Option2", "b");
  a.SetValue(true);
  b.SetValue(true);
  EXPECT_FALSE(a.value());
  EXPECT_TRUE(b.value());
  // With 3 rows and 2 columns, (2, 1) is the last cell. Widening to 4 columns keeps its text and
  // adds empty cells; (9, 9) lies outside, so the write is dropped and the read gives an empty
  // text.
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
  // Close has disabled the timer, so this tick does not reach the handler and ticks stays 1.
  timer.Tick();
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer.enabled());
}

// An exception that escapes a step becomes one message box naming the step;
// the busy guard is given back and the next step runs.
TEST(StepBoundary, AnEscapedExceptionIsOneMessageAndTheProgramGoesOn) {
  // The step is named by Command1's caption, "one". A std::exception adds its what() text in
  // brackets, bad_alloc has a reason of its own, and a thrown int has no text to add.
  struct Case {
    const char* what;
    std::function<void()> step;
    std::string message;
  } cases[] = {
      {"allocation", [] { throw std::bad_alloc(); }, "one を中断しました: メモリが足りません"},
      {"library error", [] { throw std::length_error("vector::reserve"); },
       "one を中断しました: 予期しないエラーです（vector::reserve）"},
      {"anything else", [] { throw 7; }, "one を中断しました: 予期しないエラーです"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvl::testing::FakeHost host;
    TwoSteps form(host);
    form.Command1.onClick = c.step;
    int second = 0;
    form.Command2.onClick = [&] { ++second; };
    form.Command1.Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], c.message);
    EXPECT_FALSE(host.busy());
    form.Command2.Click();
    EXPECT_EQ(second, 1);
  }
}

TEST(StepBoundary, AListClickIsAStepNamedByItsItem) {
  kvl::testing::FakeHost host;
  TwoSteps form(host);
  // The item ends in the raw byte 0x01, which the message shows as the four characters \x01.
  form.List1.AddItem(std::string("20\x01", 3));
  form.List1.onClick = [] { throw std::bad_alloc(); };
  form.List1.Click(0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "20\\x01 を中断しました: メモリが足りません");
}

}  // namespace
}  // namespace kvl::platform
