// FormKVLQM7DPROJECTSETUP2019, the start form of the preparation program:
// one button per conversion step and the status line.
#pragma once

#include <functional>
#include <memory>

#include "conversion/form_storage.h"
#include "platform/drive.h"
#include "platform/forms.h"
#include "prep/step_table.h"

namespace kvl::conversion {

class FormKVLQM7DPROJECTSETUP2019 : public platform::Form {
 public:
  // Builds a new instance of one of the program's other forms.
  using FormFactory = std::function<std::unique_ptr<platform::Form>(platform::Host&, platform::Drive&)>;

  FormKVLQM7DPROJECTSETUP2019(platform::Host& host, platform::Drive& drive, FormFactory expandedForm = {},
                              FormFactory categoryForm = {});

  // The form's controls and steps; "KVLQM7DEXPD" and "CATEGORY2006" open the
  // forms named FormKVLQM7DEXPDSETUP2019 and FormCATEGORYSETUP2019.
  static const prep::StepTable& Table();

  platform::CommandButton Command1, Command2, Command3, Command4, Command5, Command6, Command7, Command8;
  platform::CommandButton Command9, Command10, Command11, Command12, Command13, Command14, Command15, Command16;
  platform::TextBox Text1;

  FormStorage& storage() { return storage_; }

 private:
  void OpenForm(const prep::StepRow& row);

  platform::Drive& drive_;
  FormStorage storage_;
  FormFactory expandedForm_, categoryForm_;
};

}  // namespace kvl::conversion
