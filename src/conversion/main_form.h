// FormKVLQM7DPROJECTSETUP2019, the start form of the preparation program:
// one button per conversion step and the status line.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "conversion/form_storage.h"
#include "platform/drive.h"
#include "platform/forms.h"
#include "prep/step.h"

namespace kvl::conversion {

class FormKVLQM7DPROJECTSETUP2019 : public platform::Form {
 public:
  // Builds a new instance of one of the program's other forms.
  using FormFactory = std::function<std::unique_ptr<platform::Form>(platform::Host&, platform::Drive&)>;

  FormKVLQM7DPROJECTSETUP2019(platform::Host& host, platform::Drive& drive, FormFactory expandedForm = {},
                              FormFactory categoryForm = {});

  platform::CommandButton Command1, Command2, Command3, Command4, Command5, Command6, Command7, Command8;
  platform::CommandButton Command9, Command10, Command11, Command12, Command13, Command14, Command15, Command16;
  platform::TextBox Text1;

  FormStorage& storage() { return storage_; }

 private:
  // What a failure of a step's file means.
  enum class FailureRule {
    // The step passes over it; afterwards one message box names the missing
    // folders of the data folder, then one the files that failed.
    kPassOverAndNameMissingFolders,
    // The step ends at its first failure with a message box of its own.
    kEndAtFirstFailure,
  };
  struct StepRow {
    platform::CommandButton* button;
    void (*step)(prep::StepContext&, FormStorage&);
    // The folders of formats/files.h the step's files lie in.
    std::span<const std::string_view> folders;
    FailureRule failureRule;
  };
  void Bind(const StepRow& row);
  void OpenForm(const FormFactory& factory, const std::string& caption);

  platform::Drive& drive_;
  FormStorage storage_;
  FormFactory expandedForm_, categoryForm_;
};

}  // namespace kvl::conversion
