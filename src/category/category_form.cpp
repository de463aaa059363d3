/*
 * Declares the category form's controls, steps and files in one constexpr table and ties the steps
 * to the form's CategoryState. The constructor builds most of the controls from that table and
 * then binds the steps; Load fills the state, and each step works on that same state. The stages
 * are linked by files: a surface's set-up reads its horse list and writes the factor file that the
 * categorisation of that surface reads, so the set-up has to come first. The categorisation hands
 * its tables back through a callback, which fills the grid.
 */
#include "category/category_form.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "category/categorisation.h"
#include "category/category_grid.h"
#include "category/category_loading.h"
#include "category/factor_setup.h"
#include "category/surface_horse_list.h"
#include "category/surfaces.h"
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
using formats::Surface;

// The surface of the option button selected; the last in the rows' order,
// were several.
std::optional<Surface> SelectedSurface(const platform::Form& form) {
  // Stays empty when no option is on; Extract passes that on as it is, so the horse list step has
  // to deal with it.
  std::optional<Surface> selected;
  // The option names come from kSurfaceRows and have to match the control names in kRows. The
  // dynamic_cast gives null for a control of another kind, and that row is then skipped.
  for (const SurfaceRow& row : kSurfaceRows)
    if (const auto* option = dynamic_cast<const platform::OptionButton*>(form.Find(std::string(row.option)));
        option && option->value())
      selected = row.surface;
  return selected;
}

// The cast is unchecked, here and in the steps below: they may be bound to a FormCATEGORYSETUP2019
// only, as its constructor does.
void Extract(platform::Form& form, prep::StepContext& context) {
  auto& self = static_cast<CategoryForm&>(form);
  RunSurfaceHorseList(context, self.state(), SelectedSurface(self), self.Text1.text());
}

// The surface is a template argument because a step receives just the form and the context; each
// instance is a function of its own that a table row can name.
template <Surface surface>
void Setup(platform::Form& form, prep::StepContext& context) {
  RunFactorSetup(context, static_cast<CategoryForm&>(form).state(), surface);
}

// When RunCategorisation stops early, for want of the factor file for instance, it never calls the
// callback, and the grid goes on showing the earlier categories.
template <Surface surface>
void Categorise(platform::Form& form, prep::StepContext& context) {
  auto& self = static_cast<CategoryForm&>(form);
  platform::Grid& grid = self.ItemCategoryFG;
  RunCategorisation(context, self.state(), surface, [&grid](const CategoryTables& tables) {
    // Headings and row numbers are wiped too, since CategoryGridFill supplies them again. It gives
    // no cells for the rows below a factor's last category, so those would keep their old text.
    for (int r = 0; r < grid.rows(); ++r)
      for (int c = 0; c < grid.cols(); ++c) grid.SetTextMatrix(r, c, {});
    for (CategoryGridCell& cell : CategoryGridFill(tables, surface))
      grid.SetTextMatrix(cell.row, cell.col, std::move(cell.text));
    grid.Refresh();
  });
}

// Three common files, then six model files for each surface: three surfaces make 3 + 6 * 3 = 21
// entries. The 6 has to match the inner list. A seventh file there would run past the array and
// fail to compile, while a fifth alone would leave default entries at the end unnoticed.
constexpr auto LoadingReads() {
  std::array<FileEntry, 3 + 6 * files::kSurfaceFiles.size()> reads{
      File(files::kHorseList), File(files::kHorseStatusList), File(files::kFemaleLineFile)};
  std::size_t at = 3;
  for (const files::SurfaceFiles& surface : files::kSurfaceFiles) {
    const files::CategoryFileSet& model = surface.model;
    for (std::string_view file : {model.categories, model.counts, model.totals, model.agari, model.pace, model.soha})
      reads[at++] = File(file);
  }
  return reads;
}
constexpr auto kLoadingReads = LoadingReads();

// The expanded files of the listed horses that are missing are created
// empty; so are the statistics files.
constexpr FileEntry kExtractReads[] = {Folder(files::kExFolder)};
constexpr FileEntry kExtractWrites[] = {prep::kTypedMonthSurfaceList};
constexpr std::string_view kSetupFolders[] = {files::kExFolder, files::kOptionFolder};
constexpr std::array<FileEntry, 6> SetupReads(Surface surface) {
  return {File(formats::FilesOf(surface).list), Folder(files::kExFolder),  File(files::kHorseSummaries),
          File(files::kJockeyStats),            File(files::kSireStats), File(files::kTrainerStats)};
}
// A variable template gives each surface's array static storage, so the constexpr rows below can
// refer to it for the whole run.
template <Surface surface>
constexpr std::array<FileEntry, 6> kSetupReads = SetupReads(surface);
// Serves twice: as what a set-up writes and as what the categorisation of the same surface reads,
// so the two rows cannot drift apart.
template <Surface surface>
constexpr std::array<FileEntry, 1> kSetupWrites = {File(formats::FilesOf(surface).factorFile)};
// These are the names WriteFiles is given, the `categorised` set; the form's loading reads the
// `model` set instead.
constexpr std::array<FileEntry, 6> CategoryWrites(Surface surface) {
  const files::CategoryFileSet& out = formats::FilesOf(surface).categorised;
  return {File(out.categories), File(out.counts), File(out.totals), File(out.agari), File(out.pace), File(out.soha)};
}
template <Surface surface>
constexpr std::array<FileEntry, 6> kCategoryWrites = CategoryWrites(surface);

// The control names are keys: the constructor looks rows up by them. The set-up captions come from
// RowOf(surface), which also supplies the caption RunCategorisation quotes when it asks for a
// set-up, so the message always names the button as it is labelled.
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
     .caption = RowOf(Surface::kTurf).setupCaption,
     .alias = "setup-turf",
     .step = Setup<Surface::kTurf>,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kSetupFolders,
     .reads = kSetupReads<Surface::kTurf>,
     .writes = kSetupWrites<Surface::kTurf>},
    {.control = "Command3",
     .caption = RowOf(Surface::kDirt).setupCaption,
     .alias = "setup-dirt",
     .step = Setup<Surface::kDirt>,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kSetupFolders,
     .reads = kSetupReads<Surface::kDirt>,
     .writes = kSetupWrites<Surface::kDirt>},
    {.control = "Command4",
     .caption = RowOf(Surface::kJumps).setupCaption,
     .alias = "setup-jumps",
     .step = Setup<Surface::kJumps>,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kSetupFolders,
     .reads = kSetupReads<Surface::kJumps>,
     .writes = kSetupWrites<Surface::kJumps>},
    {.control = "Command5",
     .caption = "芝カテゴリー化",
     .alias = "cat-turf",
     .step = Categorise<Surface::kTurf>,
     .failureRule = kPassOverAndNameMissingFolders,
     .reads = kSetupWrites<Surface::kTurf>,
     .writes = kCategoryWrites<Surface::kTurf>},
    {.control = "Command6",
     .caption = "ダカテゴリー化",
     .alias = "cat-dirt",
     .step = Categorise<Surface::kDirt>,
     .failureRule = kPassOverAndNameMissingFolders,
     .reads = kSetupWrites<Surface::kDirt>,
     .writes = kCategoryWrites<Surface::kDirt>},
    {.control = "Command7",
     .caption = "障カテゴリー化",
     .alias = "cat-jumps",
     .step = Categorise<Surface::kJumps>,
     .failureRule = kPassOverAndNameMissingFolders,
     .reads = kSetupWrites<Surface::kJumps>,
     .writes = kCategoryWrites<Surface::kJumps>},
    {.control = "ItemCategoryFG", .kind = ControlKind::kGrid},
};
constexpr prep::StepTable kTable = {
    .form = "FormCATEGORYSETUP2019",
    .caption = "CATEGORYSETUP2019",
    .description = "the category form",
    .rows = kRows,
    .loadingReads = kLoadingReads};

// consteval makes the compiler do the look-up; the reference may outlive the call because kRows
// has static storage.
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
  // Binding waits for the constructor's body, when every control, drive_ and state_ have been
  // built.
  prep::BindSteps(*this, kTable, drive_, Text1);
}

// The callback holds `this` to write into Text1, so a context must not outlive its form.
prep::StepContext FormCATEGORYSETUP2019::Context() {
  return prep::StepContext(drive_, host(), [this](std::string text) { Text1.SetText(std::move(text)); });
}

void FormCATEGORYSETUP2019::Load() {
  // A context for this call alone; what is loaded stays in state_ for the steps that follow.
  prep::StepContext context = Context();
  LoadCategoryTables(context, state_);
}

}  // namespace kvl::category
