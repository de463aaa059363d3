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
  auto* blank = window->findChild<QPushButton*>("Command16");
  ASSERT_NE(blank, nullptr);
  EXPECT_TRUE(blank->text().isEmpty());
  auto* text = window->findChild<QLineEdit*>("Text1");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text().toStdString(), "Text1");

  kvl::testing::MessageBoxAnswerer answers;
  QTest::mouseClick(blank, Qt::LeftButton);
  EXPECT_TRUE(answers.texts.empty());
  EXPECT_EQ(text->text().toStdString(), "Text1");
  QTest::mouseClick(window->findChild<QPushButton*>("Command10"), Qt::LeftButton);
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find("CATEGORY2006"), std::string::npos);
}

}  // namespace
}  // namespace kvl::app
