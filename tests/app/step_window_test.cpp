#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "app/window.h"
#include "formats/files.h"
#include "platform/data_lock.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace kvl::app {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// A form of two step buttons, a text box and a list; each press runs `step`.
class StepForm : public platform::Form {
 public:
  explicit StepForm(platform::Host& host)
      : Form(host, "StepForm", "StepForm"),
        Command1(*this, "Command1", "長い処理"),
        Command2(*this, "Command2", "ほかの処理"),
        Text1(*this, "Text1", "Text1"),
        List1(*this, "List1") {
    Command1.onClick = [this] { step(); };
    Command2.onClick = [this] { ++otherRuns; };
  }
  platform::CommandButton Command1, Command2;
  platform::TextBox Text1;
  platform::ListBox List1;
  std::function<void()> step;
  int otherRuns = 0;
};

// Sleeps in the step for `length`, in slices.
void Work(std::chrono::milliseconds length) {
  const auto until = std::chrono::steady_clock::now() + length;
  while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(2ms);
}

// Counts the paint events of a widget and its children.
class PaintCounter : public QObject {
 public:
  std::atomic<int> paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class StepWindowTest : public ::testing::Test {
 protected:
  StepWindowTest() : host("kvlprep"), form(host) {
    kvl::testing::TestApp();
    window = host.ShowMain(form);
    QApplication::processEvents();
  }
  QPushButton* Button(const char* name) { return window->findChild<QPushButton*>(name); }
  // Calls `during` every 10 ms while the press runs.
  void Press(const char* button, const std::function<void()>& during) {
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, during);
    timer.start();
    QTest::mouseClick(Button(button), Qt::LeftButton);
  }

  WindowHost host;
  StepForm form;
  QWidget* window = nullptr;
};

// The window repaints, shows the busy cursor and drops other presses while
// a step that never lets the window system work runs for a while.
TEST_F(StepWindowTest, TheWindowIsDrawnWhileAStepRuns) {
  const auto windowThread = std::this_thread::get_id();
  std::thread::id stepThread;
  form.step = [&] {
    stepThread = std::this_thread::get_id();
    Work(400ms);
  };
  PaintCounter counter;
  window->installEventFilter(&counter);
  int ticks = 0, busyCursor = 0, othersDisabled = 0;
  Press("Command1", [&] {
    ++ticks;
    window->update();
    if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor) ++busyCursor;
    if (!Button("Command2")->isEnabled()) ++othersDisabled;
    form.Command2.Click();  // dropped by the busy guard
  });
  window->removeEventFilter(&counter);
  EXPECT_NE(stepThread, windowThread);
  EXPECT_GE(ticks, 10);
  EXPECT_GE(counter.paints, 10);
  EXPECT_EQ(busyCursor, ticks);
  EXPECT_EQ(othersDisabled, ticks);
  EXPECT_EQ(form.otherRuns, 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(Button("Command2")->isEnabled());
}

// What the step does through the host and its controls happens on the
// window thread, in the step's order, and the step waits for each.
TEST_F(StepWindowTest, TheStepsCallsAreMadeOnTheWindowThreadInOrder) {
  kvl::testing::MessageBoxAnswerer answers;
  Strings seen;
  form.step = [&] {
    form.Text1.SetText("一");
    // Already shown when SetText returns.
    host.OnWindowThread([&] { seen.push_back(window->findChild<QLineEdit*>("Text1")->text().toStdString()); });
    for (int i = 0; i < 1000; ++i) form.List1.AddItem("ID" + std::to_string(i));
    host.MessageBox("メッセージ");
    seen.push_back(std::to_string(answers.texts.size()));
    host.ProcessEvents();
    form.Text1.SetText("二");
  };
  QTest::mouseClick(Button("Command1"), Qt::LeftButton);
  EXPECT_EQ(seen, (Strings{"一", "1"}));
  // The list shows every item once the step has ended.
  auto* list = window->findChild<QListWidget*>("List1");
  ASSERT_EQ(list->count(), 1000);
  EXPECT_EQ(list->item(999)->text().toStdString(), "ID999");
  EXPECT_EQ(answers.texts, Strings{"メッセージ"});
  EXPECT_EQ(window->findChild<QLineEdit*>("Text1")->text().toStdString(), "二");
}

// The text boxes cannot be typed into while a step runs.
TEST_F(StepWindowTest, TheControlsTakeNoInputWhileAStepRuns) {
  form.step = [&] { Work(100ms); };
  auto* text = window->findChild<QLineEdit*>("Text1");
  int readOnly = 0;
  Press("Command1", [&] {
    if (text->isReadOnly()) ++readOnly;
    QTest::keyClicks(text, "x");
  });
  EXPECT_GT(readOnly, 0);
  EXPECT_EQ(form.Text1.text(), "Text1");
  EXPECT_FALSE(text->isReadOnly());
}

// The data folder's lock is taken, held and given back by the step's own
// thread, for the whole step.
TEST_F(StepWindowTest, TheDataFolderIsLockedForTheWholeStep) {
  kvl::testing::TempDir dir;
  platform::Drive drive(dir.path());
  std::filesystem::create_directory(dir.path() / "KVLQM7DPROJECT");
  const platform::DosPath lockFile(formats::files::kDataLock);
  struct Recorder : platform::StepGuard {
    Recorder(platform::Drive& drive, const platform::DosPath& file) : steps(drive, file) {}
    platform::Status Enter(const platform::StepTrigger& trigger) override {
      enteredOn = std::this_thread::get_id();
      return steps.Enter(trigger);
    }
    void Leave() override {
      leftOn = std::this_thread::get_id();
      steps.Leave();
    }
    platform::DataFolderSteps steps;
    std::thread::id enteredOn, leftOn;
  } guard(drive, lockFile);
  host.SetStepGuard(&guard);
  std::thread::id stepThread;
  std::atomic<bool> inside = false;
  int lockedSeen = 0, ticks = 0;
  form.step = [&] {
    stepThread = std::this_thread::get_id();
    inside = true;
    Work(100ms);
    inside = false;
  };
  // Another program's view of the folder.
  platform::Drive other(dir.path());
  Press("Command1", [&] {
    if (!inside) return;
    const bool locked = !platform::DataFolderLock::Take(other, lockFile);
    // The step may have ended meanwhile.
    if (!inside) return;
    ++ticks;
    if (locked) ++lockedSeen;
  });
  host.SetStepGuard(nullptr);
  EXPECT_NE(stepThread, std::this_thread::get_id());
  EXPECT_EQ(guard.enteredOn, stepThread);
  EXPECT_EQ(guard.leftOn, stepThread);
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(lockedSeen, ticks);
  EXPECT_TRUE(platform::DataFolderLock::Take(other, lockFile));
}

// An exception that escapes the step is one message box, as on one thread.
TEST_F(StepWindowTest, AnExceptionOfTheStepIsOneMessage) {
  kvl::testing::MessageBoxAnswerer answers;
  form.step = [] { throw std::runtime_error("boom"); };
  QTest::mouseClick(Button("Command1"), Qt::LeftButton);
  EXPECT_EQ(answers.texts, Strings{"長い処理 を中断しました: 予期しないエラーです（boom）"});
}

// A window the operator closes while its step runs stays until the step has
// written all it writes, saying so, and then closes.
TEST_F(StepWindowTest, ClosingTheWindowWaitsForTheStep) {
  kvl::testing::TempDir dir;
  const std::filesystem::path file = dir.path() / "out.txt";
  form.step = [&] {
    std::ofstream out(file);
    for (int i = 0; i < 50; ++i) {
      out << i << '\n' << std::flush;
      std::this_thread::sleep_for(4ms);
    }
  };
  bool closeAsked = false, stayedOpen = true, noteShown = false;
  Press("Command1", [&] {
    if (!closeAsked) {
      closeAsked = true;
      window->close();
    }
    stayedOpen = stayedOpen && window->isVisible();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "waitForStep" && w->isVisible())
        noteShown = static_cast<QMessageBox*>(w)->text().toStdString() == "実行中の処理が終わるのを待ってから閉じます。";
  });
  EXPECT_TRUE(closeAsked);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(noteShown);
  std::ifstream in(file);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 50);
  QApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName().toStdString(), "waitForStep");
}

// The step's thread only counts; the window shows its line below the
// controls while it runs, never for each record, and clears it at its end.
TEST_F(StepWindowTest, TheLineShowsTheStepsCountAndPhaseWhileItRuns) {
  std::atomic<int> stage = 0;
  form.step = [&] {
    for (std::uint64_t i = 1; i <= 100; ++i) {
      host.progress().Count(i, 100);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    stage = 1;
    while (stage == 1) std::this_thread::sleep_for(1ms);
    host.progress().Phase("並べ替え中");
    while (stage == 2) std::this_thread::sleep_for(1ms);
  };
  QLabel* line = window->findChild<QLabel*>("progressLine", Qt::FindDirectChildrenOnly);
  ASSERT_NE(line, nullptr);
  std::vector<std::string> shown;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  Press("Command1", [&] {
    const std::string text = line->text().toStdString();
    if (shown.empty() || shown.back() != text) shown.push_back(text);
    if (std::chrono::steady_clock::now() > deadline) stage = 3;
    if (stage == 1 && text == "長い処理 100 / 100 件") stage = 2;
    if (stage == 2 && text == "長い処理 並べ替え中 0 秒") stage = 3;
  });
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "");
  EXPECT_NE(std::find(shown.begin(), shown.end(), "長い処理 100 / 100 件"), shown.end());
  EXPECT_EQ(shown.back(), "長い処理 並べ替え中 0 秒");
  EXPECT_EQ(line->text().toStdString(), "");
}

// A line longer than the window is cut on its left: the count stays in
// sight, the window keeps its width and the tooltip holds the whole line.
TEST_F(StepWindowTest, ALongLineKeepsItsCountInSightAndTheWindowItsWidth) {
  window->resize(window->minimumSizeHint());
  QApplication::processEvents();
  const int width = window->width();
  std::atomic<bool> seen = false;
  form.step = [&] {
    host.progress().Count(123456789012, 987654321098);
    while (!seen) std::this_thread::sleep_for(1ms);
  };
  QLabel* line = window->findChild<QLabel*>("progressLine", Qt::FindDirectChildrenOnly);
  const std::string whole = "長い処理 123456789012 / 987654321098 件";
  std::string shown, tip;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  Press("Command1", [&] {
    if (!line->text().isEmpty()) {
      shown = line->text().toStdString();
      tip = line->toolTip().toStdString();
      EXPECT_EQ(window->width(), width);
    }
    if (!shown.empty() || std::chrono::steady_clock::now() > deadline) seen = true;
  });
  EXPECT_EQ(tip, whole);
  EXPECT_LT(shown.size(), whole.size());
  EXPECT_TRUE(shown.ends_with("987654321098 件")) << shown;
  EXPECT_EQ(line->toolTip().toStdString(), "");
}

}  // namespace
}  // namespace kvl::app
