/*
 * Sends key presses to a real window to check which button Return presses and in what order Tab
 * moves the focus. KeyForm records each button press by name in `presses`, and the fixture shows
 * the form and waits until its window is active before a test sends keys.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/window.h"
#include "support/qt_app.h"

namespace kvl::app {
namespace {

// A form whose controls come in another order than the window lays them
// out: its buttons stand on top, the rest below.
class KeyForm : public platform::Form {
 public:
  explicit KeyForm(platform::Host& host)
      : Form(host, "KeyForm", "KeyForm"),
        Text1(*this, "Text1"),
        Frame1(*this, "Frame1", "コース選択"),
        Option1(*this, "Option1", "芝"),
        Option2(*this, "Option2", "ダート"),
        Command1(*this, "Command1", "一"),
        List1(*this, "List1"),
        Command2(*this, "Command2", "二") {
    Command1.onClick = [this] { presses.push_back("Command1"); };
    Command2.onClick = [this] { presses.push_back("Command2"); };
  }
  // Members are built in this order, and it is the Tab order the test expects. Moving a control
  // here changes that order, whatever the window's layout.
  platform::TextBox Text1;
  platform::Frame Frame1;
  platform::OptionButton Option1, Option2;
  platform::CommandButton Command1;
  platform::ListBox List1;
  platform::CommandButton Command2;
  std::vector<std::string> presses;
};

class KeyboardWindowTest : public ::testing::Test {
 protected:
  KeyboardWindowTest() : host("kvlprep"), form(host) {
    kvl::testing::TestApp();
    window = host.ShowMain(form);
    window->activateWindow();
    // Keyboard focus exists only in the active window; without the wait focusWidget() could be
    // null in the Tab test.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  }
  // Runs before the members are destroyed, so the window closes while form and host still exist.
  ~KeyboardWindowTest() override { window->close(); }

  WindowHost host;
  KeyForm form;
  QWidget* window = nullptr;
};

TEST_F(KeyboardWindowTest, ReturnPressesTheFocusedButtonAndNoOther) {
  // The second button is used so that a press landing on the first one would show up in `presses`.
  auto* second = window->findChild<QPushButton*>("Command2");
  second->setFocus();
  QTest::keyClick(second, Qt::Key_Return);
  QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(form.presses, (std::vector<std::string>{"Command2", "Command2"}));

  // Return in a text box presses no button.
  auto* text = window->findChild<QLineEdit*>("Text1");
  text->setFocus();
  QTest::keyClick(text, Qt::Key_Return);
  EXPECT_EQ(form.presses.size(), 2u);
}

// The options are one stop, the arrows move among them.
TEST_F(KeyboardWindowTest, TabFollowsTheControlsOrder) {
  // Option2 is missing because the arrows reach it. The closing Text1 shows that the fifth Tab
  // wraps round to the start.
  const std::vector<std::string> order = {"Text1", "Option1", "Command1", "List1", "Command2", "Text1"};
  window->findChild<QLineEdit*>("Text1")->setFocus();
  std::vector<std::string> seen = {QApplication::focusWidget()->objectName().toStdString()};
  for (std::size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ(seen, order);
}

}  // namespace
}  // namespace kvl::app
