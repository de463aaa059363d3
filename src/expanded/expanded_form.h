// FormKVLQM7DEXPDSETUP2019, the expanded-data form: "計算" builds every
// listed horse's expanded file, "表示" lists the active horses and writes the
// standard-time sample, a click in the list shows one horse's records in the
// grid. Each instance loads its own market-price table when it opens.
#pragma once

#include <memory>

#include "expanded/expanded_state.h"
#include "platform/drive.h"
#include "platform/forms.h"
#include "prep/step_table.h"

namespace kvl::expanded {

class FormKVLQM7DEXPDSETUP2019 : public platform::Form {
 public:
  FormKVLQM7DEXPDSETUP2019(platform::Host& host, platform::Drive& drive);

  // Loads the market-price table; a missing input leaves it empty.
  void Load() override;

  // The form's controls and steps, and what its loading reads.
  static const prep::StepTable& Table();

  platform::CommandButton Command1, Command2;
  platform::ListBox List1;
  platform::Grid EXPFG;
  platform::TextBox Text1;

  platform::Drive& drive() const { return drive_; }
  const ExpandedState& state() const { return state_; }

  static std::unique_ptr<platform::Form> Create(platform::Host& host, platform::Drive& drive) {
    return std::make_unique<FormKVLQM7DEXPDSETUP2019>(host, drive);
  }

 private:
  platform::Drive& drive_;
  ExpandedState state_;
};

}  // namespace kvl::expanded
