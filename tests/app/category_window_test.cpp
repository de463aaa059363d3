/*
 * Runs one extraction through the category form's window, from the main form's button to the list
 * file on disk. A horse with a single run is written first, then the jump surface is chosen, a
 * month typed and the extraction button pressed. The result is checked in the month box, in the
 * file and in the absence of messages.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/category_window_fixture.h"

namespace kvl::app {
namespace {

namespace ex = formats::ex;

using CategoryWindow = CategoryWindowTest;

TEST_F(CategoryWindow, OpensFromTheMainFormAndListsTheChosenSurface) {
  data.Write("KETTONUM20200101.dat", category::testing::IdList({"H000000001"}));
  data.Horse("H000000001", {category::testing::ExRun({{ex::kTrackCode, "55"}})});

  QWidget* form = OpenCategoryForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle().toStdString(), "CATEGORYSETUP2019");
  // The model files are missing: the form says so once and opens.
  ASSERT_EQ(answers->texts.size(), 1u);
  // Emptied so that the last check sees only messages raised by the extraction.
  answers->texts.clear();

  auto* frame = form->findChild<QGroupBox*>("Frame1");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->title().toStdString(), "コース選択");
  auto* jumps = frame->findChild<QRadioButton*>("Option3");
  ASSERT_NE(jumps, nullptr);
  EXPECT_EQ(jumps->text().toStdString(), "障害");
  EXPECT_NE(frame->findChild<QRadioButton*>("Option1"), nullptr);
  EXPECT_EQ(form->findChild<QLabel*>("Label1")->text().toStdString(), "抽出期間(例\u3000200101->201401）から");
  const std::pair<const char*, const char*> buttons[] = {
      {"Command1", "抽出"}, {"Command2", "芝因子設定"}, {"Command3", "ダ因子設定"}, {"Command4", "障因子設定"}};
  for (const auto& [name, caption] : buttons) {
    auto* b = form->findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->text().toStdString(), caption);
  }

  QTest::mouseClick(jumps, Qt::LeftButton);
  EXPECT_TRUE(jumps->isChecked());
  auto* month = form->findChild<QLineEdit*>("Text1");
  ASSERT_NE(month, nullptr);
  // keyClicks adds to the text already in the box, so anything left there would become part of the
  // month.
  month->clear();
  QTest::keyClicks(month, "201401");
  QTest::mouseClick(form->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  // The month box also reports the end, so the typed month is gone after a run.
  EXPECT_EQ(month->text().toStdString(), "終わり");
  EXPECT_EQ(data.Read("SHOG201401N.dat"), category::testing::IdList({"H000000001"}));
  EXPECT_TRUE(answers->texts.empty()) << (answers->texts.empty() ? "" : answers->texts[0]);
}

}  // namespace
}  // namespace kvl::app
