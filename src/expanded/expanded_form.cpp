/*
 * Wires the form's controls to the steps that do the work. Opening the form loads the market
 * prices into state_, which the click handlers read later. Command2 fills List1 with names, and
 * the name clicked there goes to ShowExpandedRecords as the file to show.
 */
#include "expanded/expanded_form.h"

#include <string>
#include <utility>

#include "expanded/expanded_build.h"
#include "expanded/expanded_viewer.h"
#include "expanded/standard_time_sample.h"

namespace kvl::expanded {

// EXPFG gets 129 rows, the heading row plus the 128 of viewer::kRows, so the two must change
// together.
FormKVLQM7DEXPDSETUP2019::FormKVLQM7DEXPDSETUP2019(platform::Host& host, platform::Drive& drive)
    : Form(host, "FormKVLQM7DEXPDSETUP2019", "KVLQM7DEXPDSETUP2019"),
      Command1(*this, "Command1", "計算", "calc"),
      Command2(*this, "Command2", "表示", "show"),
      List1(*this, "List1"),
      EXPFG(*this, "EXPFG", 129, 3, 1, 1),
      Text1(*this, "Text1", "Text1"),
      drive_(drive) {
  Command1.onClick = [this] {
    prep::StepContext context = Context();
    RunExpandedBuild(context, state_);
  };
  Command2.onClick = [this] {
    prep::StepContext context = Context();
    for (std::string& item : RunHorseListAndSample(context, state_)) List1.AddItem(std::move(item));
  };
  List1.onClick = [this] {
    const int selected = List1.selected();
    // A negative index, as when nothing is selected, must not reach items().
    if (selected < 0 || selected >= static_cast<int>(List1.items().size())) return;
    prep::StepContext context = Context();
    const auto fill = ShowExpandedRecords(context, state_, List1.items()[static_cast<std::size_t>(selected)]);
    if (!fill) return;
    // SetCols comes first because the cells and widths address columns up to cols - 1.
    EXPFG.SetCols(fill->cols);
    for (const GridCell& cell : fill->cells) EXPFG.SetTextMatrix(cell.row, cell.col, cell.text);
    for (const auto& [col, width] : fill->widths) EXPFG.SetColWidth(col, width);
    EXPFG.Refresh();
  };
}

prep::StepContext FormKVLQM7DEXPDSETUP2019::Context() {
  return prep::StepContext(drive_, host(), [this](std::string text) { Text1.SetText(std::move(text)); });
}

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
