#include "expanded/expanded_form.h"

#include "expanded/expanded_build.h"
#include "expanded/expanded_viewer.h"
#include "expanded/standard_time_sample.h"

namespace kvl::expanded {

FormKVLQM7DEXPDSETUP2019::FormKVLQM7DEXPDSETUP2019(platform::Host& host, platform::Drive& drive)
    : Form(host, "FormKVLQM7DEXPDSETUP2019", "KVLQM7DEXPDSETUP2019"),
      Command1(*this, "Command1", "計算", "calc"),
      Command2(*this, "Command2", "表示", "show"),
      List1(*this, "List1"),
      EXPFG(*this, "EXPFG", 129, 3, 1, 1),
      Text1(*this, "Text1", "Text1"),
      drive_(drive) {
  Command1.onClick = [this] { RunExpandedBuild(*this); };
  Command2.onClick = [this] { RunHorseListAndSample(*this); };
  List1.onClick = [this] { ShowExpandedRecords(*this); };
}

void FormKVLQM7DEXPDSETUP2019::Load() {
  auto table = LoadMarketPriceTable(drive_);
  if (!table) {
    // The form still opens: every horse then gets the sale defaults.
    host().MessageBox(table.why());
    return;
  }
  marketPrices_ = std::move(*table);
}

}  // namespace kvl::expanded
