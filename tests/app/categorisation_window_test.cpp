#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "app/window.h"
#include "category/category_fixture.h"
#include "category/category_form.h"
#include "conversion/main_form.h"
#include "expanded/expanded_form.h"
#include "support/qt_app.h"

namespace kvl::app {
namespace {

namespace item = formats::item;

QWidget* TopLevel(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name && w->isVisible()) return w;
  return nullptr;
}

std::string Record(std::string_view factor1) {
  item::Buffer b{};
  for (const records::Field f : {item::kAgariTarget, item::kPaceTarget, item::kSohaTarget}) item::Fill(b, f, "5000000");
  for (int p = 1; p <= item::kFactorCount; ++p) item::Fill(b, item::ItemField(p), p == 1 ? factor1 : "1");
  item::Fill(b, item::kRecordEnd, "\r\n");
  return std::string(b.data(), b.size());
}

TEST(CategorisationWindow, TheButtonsFillTheCategoryGrid) {
  kvl::testing::TestApp();
  category::testing::CategoryFolder data;
  data.Write("SIBAITEM201401N2018.dat", Record("X") + Record("Y") + Record("Y"));

  WindowHost host("kvlprep");
  conversion::FormKVLQM7DPROJECTSETUP2019 main(host, data.drive, expanded::FormKVLQM7DEXPDSETUP2019::Create,
                                               category::FormCATEGORYSETUP2019::Create);
  QWidget* mainWindow = host.ShowMain(main);
  kvl::testing::MessageBoxAnswerer answers;
  QTest::mouseClick(mainWindow->findChild<QPushButton*>("Command10"), Qt::LeftButton);
  QWidget* form = TopLevel("FormCATEGORYSETUP2019");
  ASSERT_NE(form, nullptr);
  answers.texts.clear();  // the model files are missing

  const std::pair<const char*, const char*> buttons[] = {
      {"Command5", "芝カテゴリー化"}, {"Command6", "ダカテゴリー化"}, {"Command7", "障カテゴリー化"}};
  for (const auto& [name, caption] : buttons) {
    auto* b = form->findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->text().toStdString(), caption);
  }
  auto* grid = form->findChild<QTableWidget*>("ItemCategoryFG");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->rowCount(), 5701);
  EXPECT_EQ(grid->columnCount(), 61);

  QTest::mouseClick(form->findChild<QPushButton*>("Command5"), Qt::LeftButton);
  EXPECT_TRUE(answers.texts.empty());
  auto text = [grid](int r, int c) { return grid->item(r, c) ? grid->item(r, c)->text().toStdString() : std::string(); };
  EXPECT_EQ(text(0, 0), "芝IC");
  EXPECT_EQ(text(0, 1), "(1)年場回日ト");
  EXPECT_EQ(text(1, 1), "Y        ");
  EXPECT_EQ(text(1, 2), "2");
  EXPECT_EQ(text(5700, 0), "5700");
}

}  // namespace
}  // namespace kvl::app
