// The main form in a window on a category data folder, and the category form
// its button opens, with every message box answered from then on.
#pragma once

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include "app/window.h"
#include "category/category_fixture.h"
#include "category/category_form.h"
#include "conversion/main_form.h"
#include "expanded/expanded_form.h"
#include "support/qt_app.h"

namespace kvl::app {

class CategoryWindowTest : public ::testing::Test {
 protected:
  CategoryWindowTest() { kvl::testing::TestApp(); }

  // Shows the main form and clicks its category button: the category form's
  // window, or null.
  QWidget* OpenCategoryForm() {
    host.emplace("kvlprep");
    main.emplace(*host, data.drive, expanded::FormKVLQM7DEXPDSETUP2019::Create,
                 category::FormCATEGORYSETUP2019::Create);
    QWidget* mainWindow = host->ShowMain(*main);
    answers.emplace();
    QTest::mouseClick(mainWindow->findChild<QPushButton*>("Command10"), Qt::LeftButton);
    return kvl::testing::VisibleTopLevel("FormCATEGORYSETUP2019");
  }

  category::testing::CategoryFolder data;
  std::optional<WindowHost> host;
  std::optional<conversion::FormKVLQM7DPROJECTSETUP2019> main;
  std::optional<kvl::testing::MessageBoxAnswerer> answers;
};

}  // namespace kvl::app
