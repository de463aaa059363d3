#include "category/category_form.h"

#include <array>
#include <string>
#include <utility>

#include "category/categorisation.h"
#include "category/category_grid.h"
#include "category/category_loading.h"
#include "category/factor_setup.h"
#include "category/surface_horse_list.h"
#include "formats/files.h"

namespace kvl::category {

namespace files = formats::files;

namespace {

using enum prep::FailureRule;
using platform::ControlKind;
using prep::File;
using prep::FileEntry;
using prep::Folder;
using CategoryForm = FormCATEGORYSETUP2019;

void Extract(platform::Form& form, prep::StepContext& context) {
  auto& self = static_cast<CategoryForm&>(form);
  const SurfaceOptions options{.turf = self.Option1.value(), .dirt = self.Option2.value(), .jumps = self.Option3.value()};
  RunSurfaceHorseList(context, self.state(), options, self.Text1.text());
}

template <SetupSurface surface>
void Setup(platform::Form& form, prep::StepContext& context) {
  RunFactorSetup(context, static_cast<CategoryForm&>(form).state(), surface);
}

template <CategorySurface surface>
void Categorise(platform::Form& form, prep::StepContext& context) {
  auto& self = static_cast<CategoryForm&>(form);
  platform::Grid& grid = self.ItemCategoryFG;
  RunCategorisation(context, self.state(), surface, [&grid](const CategoryTables& tables) {
    for (int r = 0; r < grid.rows(); ++r)
      for (int c = 0; c < grid.cols(); ++c) grid.SetTextMatrix(r, c, {});
    for (CategoryGridCell& cell : CategoryGridFill(tables, surface))
      grid.SetTextMatrix(cell.row, cell.col, std::move(cell.text));
    grid.Refresh();
  });
}

constexpr auto LoadingReads() {
  std::array<FileEntry, 3 + 6 * files::kModelFiles.size()> reads{
      File(files::kHorseList), File(files::kHorseStatusList), File(files::kFemaleLineFile)};
  std::size_t at = 3;
  for (const files::CategoryFileSet& model : files::kModelFiles)
    for (std::string_view file : {model.categories, model.counts, model.totals, model.agari, model.pace, model.soha})
      reads[at++] = File(file);
  return reads;
}
constexpr auto kLoadingReads = LoadingReads();

// The expanded files of the listed horses that are missing are created
// empty; so are the statistics files.
constexpr FileEntry kExtractReads[] = {Folder(files::kExFolder)};
constexpr FileEntry kExtractWrites[] = {prep::kTypedMonthSurfaceList};
constexpr std::string_view kSetupFolders[] = {files::kExFolder, files::kOptionFolder};
constexpr std::array<FileEntry, 6> SetupReads(std::size_t surface) {
  return {File(files::kSurfaceLists[surface]), Folder(files::kExFolder),  File(files::kHorseSummaries),
          File(files::kJockeyStats),           File(files::kSireStats), File(files::kTrainerStats)};
}
constexpr std::array<std::array<FileEntry, 6>, 3> kSetupReads = {SetupReads(0), SetupReads(1), SetupReads(2)};
constexpr std::array<std::array<FileEntry, 1>, 3> kSetupWrites = {
    {{File(files::kFactorFiles[0])}, {File(files::kFactorFiles[1])}, {File(files::kFactorFiles[2])}}};
constexpr std::array<FileEntry, 6> CategoryWrites(std::size_t surface) {
  const files::CategoryFileSet& out = files::kCategoryOutputs[surface];
  return {File(out.categories), File(out.counts), File(out.totals), File(out.agari), File(out.pace), File(out.soha)};
}
constexpr std::array<std::array<FileEntry, 6>, 3> kCategoryWrites = {CategoryWrites(0), CategoryWrites(1),
                                                                    CategoryWrites(2)};

constexpr prep::StepRow kRows[] = {
    {.control = "Frame1", .kind = ControlKind::kFrame, .caption = "コース選択"},
    {.control = "Option1", .kind = ControlKind::kOption, .caption = "芝"},
    {.control = "Option2", .kind = ControlKind::kOption, .caption = "ダート"},
    {.control = "Option3", .kind = ControlKind::kOption, .caption = "障害"},
    {.control = "Label1", .kind = ControlKind::kLabel, .caption = "抽出期間(例\u3000200101->201401）から"},
    {.control = "Text1", .kind = ControlKind::kText},
    {.control = "Command1",
     .caption = "抽出",
     .alias = "extract",
     .step = Extract,
     .failureRule = kPassOverAndNameFailures,
     .reads = kExtractReads,
     .writes = kExtractWrites},
    {.control = "Command2",
     .caption = "芝因子設定",
     .alias = "setup-turf",
     .step = Setup<SetupSurface::kTurf>,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kSetupFolders,
     .reads = kSetupReads[0],
     .writes = kSetupWrites[0]},
    {.control = "Command3",
     .caption = "ダ因子設定",
     .alias = "setup-dirt",
     .step = Setup<SetupSurface::kDirt>,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kSetupFolders,
     .reads = kSetupReads[1],
     .writes = kSetupWrites[1]},
    {.control = "Command4",
     .caption = "障因子設定",
     .alias = "setup-jumps",
     .step = Setup<SetupSurface::kJumps>,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kSetupFolders,
     .reads = kSetupReads[2],
     .writes = kSetupWrites[2]},
    {.control = "Command5",
     .caption = "芝カテゴリー化",
     .alias = "cat-turf",
     .step = Categorise<CategorySurface::kTurf>,
     .failureRule = kPassOverAndNameMissingFolders,
     .reads = kSetupWrites[0],
     .writes = kCategoryWrites[0]},
    {.control = "Command6",
     .caption = "ダカテゴリー化",
     .alias = "cat-dirt",
     .step = Categorise<CategorySurface::kDirt>,
     .failureRule = kPassOverAndNameMissingFolders,
     .reads = kSetupWrites[1],
     .writes = kCategoryWrites[1]},
    {.control = "Command7",
     .caption = "障カテゴリー化",
     .alias = "cat-jumps",
     .step = Categorise<CategorySurface::kJumps>,
     .failureRule = kPassOverAndNameMissingFolders,
     .reads = kSetupWrites[2],
     .writes = kCategoryWrites[2]},
    {.control = "ItemCategoryFG", .kind = ControlKind::kGrid},
};
constexpr prep::StepTable kTable = {
    .form = "FormCATEGORYSETUP2019", .caption = "CATEGORYSETUP2019", .rows = kRows, .loadingReads = kLoadingReads};

consteval const prep::StepRow& Row(std::string_view control) { return prep::RowOf(kRows, control); }

}  // namespace

const prep::StepTable& FormCATEGORYSETUP2019::Table() { return kTable; }

FormCATEGORYSETUP2019::FormCATEGORYSETUP2019(platform::Host& host, platform::Drive& drive)
    : Form(host, std::string(kTable.form), std::string(kTable.caption)),
      Frame1(prep::Frame(*this, Row("Frame1"))),
      Option1(prep::Option(*this, Row("Option1"))),
      Option2(prep::Option(*this, Row("Option2"))),
      Option3(prep::Option(*this, Row("Option3"))),
      Label1(prep::Label(*this, Row("Label1"))),
      Text1(*this, "Text1", "Text1"),
      Command1(prep::Button(*this, Row("Command1"))),
      Command2(prep::Button(*this, Row("Command2"))),
      Command3(prep::Button(*this, Row("Command3"))),
      Command4(prep::Button(*this, Row("Command4"))),
      Command5(prep::Button(*this, Row("Command5"))),
      Command6(prep::Button(*this, Row("Command6"))),
      Command7(prep::Button(*this, Row("Command7"))),
      ItemCategoryFG(*this, "ItemCategoryFG", kCategoryGridRows, kCategoryGridCols, 1, 1),
      drive_(drive),
      state_(drive) {
  prep::BindSteps(*this, kTable, drive_, Text1);
}

prep::StepContext FormCATEGORYSETUP2019::Context() {
  return prep::StepContext(drive_, host(), [this](std::string text) { Text1.SetText(std::move(text)); });
}

void FormCATEGORYSETUP2019::Load() {
  prep::StepContext context = Context();
  LoadCategoryTables(context, state_);
}

}  // namespace kvl::category
