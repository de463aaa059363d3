/*
 * Opens the window host's message box and examines it while it is up: which input closes it, how
 * wide it grows and when its text moves into a scrolling text area. MessageBox does not return
 * until the box closes, so the tests hand a callback to WhileShown, whose timer fires inside the
 * box's own event loop and passes the box on. The callbacks find the parts by type and object
 * name, so names such as "message" must match the window's.
 */
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "app/window.h"
#include "support/qt_app.h"

namespace kvl::app {
namespace {

class MessageWindowTest : public ::testing::Test {
 protected:
  MessageWindowTest() : host("kvlprep") { kvl::testing::TestApp(); }

  // Shows `text` as the window does and calls `look` once while the box is
  // open; a box that `look` leaves open is closed after it. True when the
  // box closed by itself.
  bool WhileShown(const std::string& text, const std::function<void(QDialog&)>& look) {
    bool closedByLook = false;
    QTimer timer;
    // Ticks that come before the box is up return early, and the timer tries again 5 ms later.
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!box || box->objectName() != "messageBox") return;
      // Stopped before `look` runs: a tick delivered during `look` would call it a second time on
      // the same box.
      timer.stop();
      look(*box);
      // Taken before the reject below, which would otherwise count as the box closing by itself.
      closedByLook = !box->isVisible();
      // An ASSERT that fails in `look` returns from the callback alone, so the box is still closed
      // here and MessageBox can return.
      if (!closedByLook) box->reject();
    });
    timer.start(5);
    host.MessageBox(text);
    return closedByLook;
  }
  // A line of path names at least `pixels` wide.
  static std::string PathsLine(int pixels) {
    const QFontMetrics metrics(QApplication::font());
    std::string line = "読めませんでした: C:\\KVLQM7DPROJECT\\UMAGOTOSETUP\\";
    // The width is measured without the closing text, so the finished line is wider than `pixels`
    // by that text and up to one folder name.
    for (int i = 1; metrics.horizontalAdvance(QString::fromStdString(line)) < pixels; ++i)
      line += std::to_string(1000000000 + i) + "EX.dat\\";
    return line + "（ありません）";
  }
  static int ScreenWidth() { return QApplication::primaryScreen()->availableGeometry().width(); }

  WindowHost host;
};

TEST_F(MessageWindowTest, ReturnEscapeAndOkCloseTheBox) {
  struct Case {
    const char* what;
    std::function<void(QDialog&)> close;
  } const cases[] = {
      {"Return", [](QDialog& box) { QTest::keyClick(box.focusWidget(), Qt::Key_Return); }},
      {"Escape", [](QDialog& box) { QTest::keyClick(box.focusWidget(), Qt::Key_Escape); }},
      {"OK", [](QDialog& box) { QTest::mouseClick(box.findChild<QPushButton*>(), Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string shown;
    EXPECT_TRUE(WhileShown("終了", [&](QDialog& box) {
      shown = box.findChild<QLabel*>("message")->text().toStdString();
      // The OK button has the focus.
      ASSERT_EQ(box.focusWidget(), box.findChild<QPushButton*>());
      EXPECT_EQ(box.windowTitle().toStdString(), "kvlprep");
      c.close(box);
    }));
    // Stays empty if the box never came up, so this also shows that the callback ran.
    EXPECT_EQ(shown, "終了");
  }
}

// No path is broken: a line that fits stands whole on one line, one wider
// than the screen scrolls sideways.
TEST_F(MessageWindowTest, TheBoxIsAsWideAsItsLongestLineUpToMostOfTheScreen) {
  const int most = ScreenWidth() * 9 / 10;
  struct Case {
    // With 1000 pixels available, `most` is 900 and the two lines ask for at least 550 and 1800.
    int pixels;
    bool scrolls;
  } const cases[] = {{most / 2 + 100, false}, {most * 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    const std::string line = PathsLine(c.pixels);
    const std::string text = "短い行\n" + line + "\n短い行";
    WhileShown(text, [&](QDialog& box) {
      auto* label = box.findChild<QLabel*>("message");
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text().toStdString(), text);
      EXPECT_FALSE(label->wordWrap());
      const int lineWidth = label->fontMetrics().horizontalAdvance(QString::fromStdString(line));
      EXPECT_GE(label->width(), lineWidth);
      // Three lines of text and two pixels to spare: a wrapped line would add a fourth.
      EXPECT_LE(label->height(), 3 * label->fontMetrics().lineSpacing() + 2);
      EXPECT_LE(box.width(), most);
      auto* area = box.findChild<QScrollArea*>();
      EXPECT_EQ(area != nullptr, c.scrolls);
      if (c.scrolls) {
        EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
      } else {
        EXPECT_LT(box.width(), lineWidth + 100);
      }
    });
  }
}

TEST_F(MessageWindowTest, MoreThanTwentyLinesShowInATextAreaUnderTheirCount) {
  struct Case {
    int lines;
    bool textArea;
  } const cases[] = {{20, false}, {21, true}, {30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::string text;
    // One line fewer than asked ends in a line break and the last one has none: 20 lines hold 19
    // breaks.
    for (int i = 1; i < c.lines; ++i)
      text += "読めませんでした: C:\\KVLQM7DPROJECT\\UMAGOTOSETUP\\" + std::to_string(i) + ".dat\n";
    text += "この馬のファイルは書かれていません";
    WhileShown(text, [&](QDialog& box) {
      // The label and the text area share one name, so the type asked for tells them apart.
      auto* area = box.findChild<QPlainTextEdit*>("message");
      ASSERT_EQ(area != nullptr, c.textArea);
      if (!c.textArea) {
        EXPECT_EQ(box.findChild<QLabel*>("message")->text().toStdString(), text);
        return;
      }
      // Nothing left out, nothing wrapped, the text selectable.
      EXPECT_EQ(area->toPlainText().toStdString(), text);
      EXPECT_TRUE(area->isReadOnly());
      EXPECT_EQ(area->lineWrapMode(), QPlainTextEdit::NoWrap);
      EXPECT_TRUE(area->textInteractionFlags() & Qt::TextSelectableByMouse);
      EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
      const QLabel* count = nullptr;
      for (const QLabel* label : box.findChildren<QLabel*>())
        if (label->text().endsWith("行")) count = label;
      ASSERT_NE(count, nullptr);
      EXPECT_EQ(count->text().toStdString(), std::to_string(c.lines) + " 行");
      EXPECT_LT(count->geometry().bottom(), area->geometry().top());
    });
  }
}

}  // namespace
}  // namespace kvl::app
