#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "app/window.h"
#include "conversion/main_form.h"
#include "expanded/expanded_form.h"
#include "expanded/fixture.h"
#include "support/qt_app.h"

namespace kvl::app {
namespace {

using kvl::testing::VisibleTopLevel;

TEST(ExpandedWindow, OpensFromTheMainFormAndShowsAClickedHorseInTheGrid) {
  kvl::testing::TestApp();
  expanded::testing::DataFolder data;
  const std::string id = "0000000001";
  std::string records;
  for (int k = 1; k <= 3; ++k) records += expanded::testing::Pattern(formats::ex::kLength, k);
  data.Write("UMAGOTOEXSETUP/" + id + "EX.dat", records);
  data.Write("KETTONUM20200101Q.dat", expanded::testing::IdList({id}));

  WindowHost host("kvlprep");
  conversion::FormKVLQM7DPROJECTSETUP2019 main(host, data.drive, expanded::FormKVLQM7DEXPDSETUP2019::Create);
  QWidget* mainWindow = host.ShowMain(main);
  kvl::testing::MessageBoxAnswerer answers;
  QTest::mouseClick(mainWindow->findChild<QPushButton*>("Command9"), Qt::LeftButton);
  QWidget* form = VisibleTopLevel("FormKVLQM7DEXPDSETUP2019");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle().toStdString(), "KVLQM7DEXPDSETUP2019");

  auto* show = form->findChild<QPushButton*>("Command2");
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->text().toStdString(), "表示");
  QTest::mouseClick(show, Qt::LeftButton);
  auto* list = form->findChild<QListWidget*>("List1");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text().toStdString(), id + "EX.dat");

  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  auto* grid = form->findChild<QTableWidget*>("EXPFG");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->rowCount(), 129);
  ASSERT_EQ(grid->columnCount(), 4);
  EXPECT_EQ(grid->item(0, 1)->text().toStdString(), "前 1走");
  EXPECT_EQ(grid->item(0, 3)->text().toStdString(), "前 3走");
  EXPECT_EQ(grid->item(1, 0)->text().toStdString(), "レコードスペック");
  EXPECT_EQ(grid->item(7, 1)->text().toStdString(), records.substr(2 * 1325 + 474, 36));  // the last record first
  EXPECT_EQ(grid->columnWidth(0), 2000 / 15);
  EXPECT_EQ(grid->columnWidth(1), 1500 / 15);
  EXPECT_TRUE(answers.texts.empty());
}

}  // namespace
}  // namespace kvl::app
