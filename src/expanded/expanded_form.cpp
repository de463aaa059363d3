/*
 * Ties the form's controls to its three steps through one constant table, which also lists what
 * each step reads and writes. Loading the form fills the market-price table in the form's state,
 * and the build step later takes its sale fields from there, so loading has to come before the
 * build. The list step fills List1 with items, and a click hands the chosen item to the viewer as
 * a file name. The viewer returns finished cells, which are copied into the grid here.
 */
#include "expanded/expanded_form.h"

#include <string>
#include <utility>

#include "expanded/expanded_build.h"
#include "expanded/expanded_viewer.h"
#include "expanded/standard_time_sample.h"
#include "formats/files.h"

namespace kvl::expanded {

namespace files = formats::files;

namespace {

using enum prep::FailureRule;
using platform::ControlKind;
using prep::File;
using prep::FileEntry;
using prep::Folder;
using ExpandedForm = FormKVLQM7DEXPDSETUP2019;

// The downcast relies on kTable being bound to *this in the form's constructor, so the form passed
// to a step is that same object.
void Calculate(platform::Form& form, prep::StepContext& context) {
  RunExpandedBuild(context, static_cast<ExpandedForm&>(form).state());
}

// The strings added here are more than labels: ShowHorse passes the clicked one on as a file name
// in the expanded folder, so changing their text breaks the lookup.
void ListAndSample(platform::Form& form, prep::StepContext& context) {
  auto& self = static_cast<ExpandedForm&>(form);
  for (std::string& item : RunHorseListAndSample(context, self.state())) self.List1.AddItem(std::move(item));
}

// The horse clicked in the list, its records in the grid.
void ShowHorse(platform::Form& form, prep::StepContext& context) {
  auto& self = static_cast<ExpandedForm&>(form);
  const int selected = self.List1.selected();
  // Without this check a selection of -1 would turn into a huge index in the cast below.
  if (selected < 0 || selected >= static_cast<int>(self.List1.items().size())) return;
  const auto fill = ShowExpandedRecords(context, self.state(), self.List1.items()[static_cast<std::size_t>(selected)]);
  // The viewer has already told the context why it failed, so the grid simply keeps what it showed
  // before.
  if (!fill) return;
  // The columns are set before the cells because the cells run up to column cols - 1: three
  // records give cols = 4 and cells in columns 0 to 3.
  self.EXPFG.SetCols(fill->cols);
  for (const GridCell& cell : fill->cells) self.EXPFG.SetTextMatrix(cell.row, cell.col, cell.text);
  for (const auto& [col, width] : fill->widths) self.EXPFG.SetColWidth(col, width);
  self.EXPFG.Refresh();
}

// Read by Load when the form opens, not by one of the steps, hence its place in the table itself
// and not in a row.
constexpr FileEntry kLoadingReads[] = {File(files::kMarketInput)};
// The dam folder belongs here because the horse table's foal order is worked out from the dams'
// own files.
constexpr std::string_view kCalculateFolders[] = {files::kHorseEntryFolder, files::kExFolder, files::kDamFolder};
// The four inputs prepared outside are created empty when missing.
constexpr FileEntry kCalculateReads[] = {File(files::kHorseList),      Folder(files::kHorseEntryFolder),
                                         Folder(files::kDamFolder),    File(files::kHorseInput),
                                         File(files::kBreedingInput),  File(files::kJockeyInput),
                                         File(files::kRaceInput)};
constexpr FileEntry kCalculateWrites[] = {Folder(files::kExFolder)};
constexpr FileEntry kListReads[] = {File(files::kActiveHorseList), Folder(files::kExFolder)};
constexpr FileEntry kListWrites[] = {File(files::kStandardTimeSample)};
constexpr FileEntry kShowReads[] = {Folder(files::kExFolder)};

// The build passes over failures so that one bad horse doesn't stop the others, while listing and
// showing end at the first one. The grid and the text box have rows without a step.
constexpr prep::StepRow kRows[] = {
    {.control = "Command1",
     .caption = "計算",
     .alias = "calc",
     .step = Calculate,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kCalculateFolders,
     .reads = kCalculateReads,
     .writes = kCalculateWrites},
    {.control = "Command2",
     .caption = "表示",
     .alias = "show",
     .step = ListAndSample,
     .failureRule = kEndAtFirstFailure,
     .reads = kListReads,
     .writes = kListWrites},
    {.control = "List1",
     .kind = ControlKind::kList,
     .step = ShowHorse,
     .failureRule = kEndAtFirstFailure,
     .reads = kShowReads},
    {.control = "EXPFG", .kind = ControlKind::kGrid},
    {.control = "Text1", .kind = ControlKind::kText},
};
constexpr prep::StepTable kTable = {.form = "FormKVLQM7DEXPDSETUP2019",
                                    .caption = "KVLQM7DEXPDSETUP2019",
                                    .description = "the expanded-data form",
                                    .rows = kRows,
                                    .loadingReads = kLoadingReads};

// Being consteval, the lookup is finished during compilation, so building the buttons searches
// nothing at run time.
consteval const prep::StepRow& Row(std::string_view control) { return prep::RowOf(kRows, control); }

}  // namespace

const prep::StepTable& FormKVLQM7DEXPDSETUP2019::Table() { return kTable; }

FormKVLQM7DEXPDSETUP2019::FormKVLQM7DEXPDSETUP2019(platform::Host& host, platform::Drive& drive)
    : Form(host, std::string(kTable.form), std::string(kTable.caption)),
      Command1(prep::Button(*this, Row("Command1"))),
      Command2(prep::Button(*this, Row("Command2"))),
      List1(*this, "List1"),
      EXPFG(*this, "EXPFG", 129, 3, 1, 1),
      Text1(*this, "Text1", "Text1"),
      drive_(drive) {
  // Bound in the body, once the controls and drive_ are initialised, since the binding is handed
  // both.
  prep::BindSteps(*this, kTable, drive_, Text1);
}

// A missing input counts as success and shows no message; the box appears when the file exists but
// can't be opened. state_ is replaced on success alone, so after a failure its table stays as it
// was constructed.
void FormKVLQM7DEXPDSETUP2019::Load() {
  auto table = LoadMarketPriceTable(drive_);
  if (!table) {
    // The form still opens: every horse then gets the sale defaults.
    host().MessageBox(table.why());
    return;
  }
  state_.marketPrices = std::move(*table);
}

}  // namespace kvl::expanded
