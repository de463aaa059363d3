#include "category/category_form.h"

#include <optional>
#include <string>
#include <utility>

#include "category/categorisation.h"
#include "category/category_grid.h"
#include "category/category_loading.h"
#include "category/factor_setup.h"
#include "category/surface_horse_list.h"
#include "category/surfaces.h"

namespace kvl::category {

using formats::Surface;

namespace {

// The surface of the option button selected; the last in the rows' order,
// were several.
std::optional<Surface> SelectedSurface(const platform::Form& form) {
  std::optional<Surface> selected;
  for (const SurfaceRow& row : kSurfaceRows)
    if (const auto* option = dynamic_cast<const platform::OptionButton*>(form.Find(std::string(row.option)));
        option && option->value())
      selected = row.surface;
  return selected;
}

}  // namespace

FormCATEGORYSETUP2019::FormCATEGORYSETUP2019(platform::Host& host, platform::Drive& drive)
    : Form(host, "FormCATEGORYSETUP2019", "CATEGORYSETUP2019"),
      Frame1(*this, "Frame1", "コース選択"),
      Option1(*this, "Option1", "芝"),
      Option2(*this, "Option2", "ダート"),
      Option3(*this, "Option3", "障害"),
      Label1(*this, "Label1", "抽出期間(例\u3000200101->201401）から"),
      Text1(*this, "Text1", "Text1"),
      Command1(*this, "Command1", "抽出", "extract"),
      Command2(*this, "Command2", "芝因子設定", "setup-turf"),
      Command3(*this, "Command3", "ダ因子設定", "setup-dirt"),
      Command4(*this, "Command4", "障因子設定", "setup-jumps"),
      Command5(*this, "Command5", "芝カテゴリー化", "cat-turf"),
      Command6(*this, "Command6", "ダカテゴリー化", "cat-dirt"),
      Command7(*this, "Command7", "障カテゴリー化", "cat-jumps"),
      ItemCategoryFG(*this, "ItemCategoryFG", kCategoryGridRows, kCategoryGridCols, 1, 1),
      drive_(drive),
      state_(drive) {
  Command1.onClick = [this] {
    prep::StepContext context = Context();
    RunSurfaceHorseList(context, state_, SelectedSurface(*this), Text1.text());
  };
  const std::pair<platform::CommandButton*, Surface> setups[] = {
      {&Command2, Surface::kTurf}, {&Command3, Surface::kDirt}, {&Command4, Surface::kJumps}};
  for (const auto& [button, surface] : setups)
    button->onClick = [this, surface] {
      prep::StepContext context = Context();
      RunFactorSetup(context, state_, surface);
    };
  const std::pair<platform::CommandButton*, Surface> categorisations[] = {
      {&Command5, Surface::kTurf}, {&Command6, Surface::kDirt}, {&Command7, Surface::kJumps}};
  for (const auto& [button, surface] : categorisations)
    button->onClick = [this, surface] {
      prep::StepContext context = Context();
      RunCategorisation(context, state_, surface, [this, surface](const CategoryTables& tables) {
        for (int r = 0; r < ItemCategoryFG.rows(); ++r)
          for (int c = 0; c < ItemCategoryFG.cols(); ++c) ItemCategoryFG.SetTextMatrix(r, c, {});
        for (CategoryGridCell& cell : CategoryGridFill(tables, surface))
          ItemCategoryFG.SetTextMatrix(cell.row, cell.col, std::move(cell.text));
        ItemCategoryFG.Refresh();
      });
    };
}

prep::StepContext FormCATEGORYSETUP2019::Context() {
  return prep::StepContext(drive_, host(), [this](std::string text) { Text1.SetText(std::move(text)); });
}

void FormCATEGORYSETUP2019::Load() {
  prep::StepContext context = Context();
  LoadCategoryTables(context, state_);
}

}  // namespace kvl::category
