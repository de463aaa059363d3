/*
 * Shows the conversion program's main form in a real window and works it with mouse clicks. One
 * test checks captions and what two of its buttons do; the other counts live objects to see that
 * extra forms are opened on request and destroyed once closed. The widgets are found by the names
 * of the form's controls.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/window.h"
#include "conversion/main_form.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace kvl::app {
namespace {

TEST(MainWindow, ShowsTheFormsButtonsAndStatusLine) {
  kvl::testing::TestApp();
  kvl::testing::TempDir dir;
  platform::Drive drive(dir.path());
  WindowHost host("kvlprep");
  conversion::FormKVLQM7DPROJECTSETUP2019 form(host, drive);
  QWidget* window = host.ShowMain(form);
  EXPECT_EQ(window->windowTitle().toStdString(), "KVLQM7DPROJECT 20190104SETUPC");
  auto* um = window->findChild<QPushButton*>("Command3");
  ASSERT_NE(um, nullptr);
  EXPECT_EQ(um->text().toStdString(), "UM(競走馬)");
  // This button has neither a caption nor an effect: the click below must bring up no message and
  // leave Text1 alone.
  auto* blank = window->findChild<QPushButton*>("Command16");
  ASSERT_NE(blank, nullptr);
  EXPECT_TRUE(blank->text().isEmpty());
  auto* text = window->findChild<QLineEdit*>("Text1");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text().toStdString(), "Text1");

  // Set up before the clicks, since a message box would otherwise block the test.
  kvl::testing::MessageBoxAnswerer answers;
  QTest::mouseClick(blank, Qt::LeftButton);
  EXPECT_TRUE(answers.texts.empty());
  EXPECT_EQ(text->text().toStdString(), "Text1");
  // With an empty drive folder this button ends in exactly one message, and it names CATEGORY2006.
  QTest::mouseClick(window->findChild<QPushButton*>("Command10"), Qt::LeftButton);
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find("CATEGORY2006"), std::string::npos);
}

// Each press opens one more independent form; closing one gives it back.
TEST(MainWindow, OpensModelessFormsAndReleasesClosedOnes) {
  kvl::testing::TestApp();
  kvl::testing::TempDir dir;
  platform::Drive drive(dir.path());
  WindowHost host("kvlprep");
  int alive = 0;
  struct Counted : platform::Form {
    // Constructor and destructor keep the count, so `alive` is the number of forms that exist now,
    // shown or not.
    Counted(platform::Host& h, int& alive) : Form(h, "Counted", "counted"), alive_(alive) { ++alive_; }
    ~Counted() override { --alive_; }
    int& alive_;
  };
  // The factory passed in replaces the form that Command9 opens, and it runs once per press.
  conversion::FormKVLQM7DPROJECTSETUP2019 form(
      host, drive, [&alive](platform::Host& h, platform::Drive&) { return std::make_unique<Counted>(h, alive); });
  QWidget* window = host.ShowMain(form);
  auto* open = window->findChild<QPushButton*>("Command9");
  QTest::mouseClick(open, Qt::LeftButton);
  QTest::mouseClick(open, Qt::LeftButton);
  EXPECT_EQ(alive, 2);
  QWidget* counted = nullptr;
  // Takes one of the two visible forms; either will do, as the forms are independent.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "Counted" && w->isVisible()) counted = w;
  ASSERT_NE(counted, nullptr);
  counted->close();
  // Lets the events that follow the close run before the count is read. One of the two forms must
  // remain.
  QApplication::processEvents();
  EXPECT_EQ(alive, 1);
}

}  // namespace
}  // namespace kvl::app
