// FormCATEGORYSETUP2019, the category form: the surface options, the start
// month, "抽出" (the surface's horse list), the three factor set-ups, the
// three categorisations and the category grid. Each
// instance loads its own tables when it opens and keeps them, with the
// factor record buffer, until it closes.
#pragma once

#include <memory>

#include "category/category_state.h"
#include "platform/drive.h"
#include "platform/forms.h"
#include "prep/step.h"
#include "prep/step_table.h"

namespace kvl::category {

class FormCATEGORYSETUP2019 : public platform::Form {
 public:
  FormCATEGORYSETUP2019(platform::Host& host, platform::Drive& drive);

  // The horse, status, female-line and model tables; never in the
  // constructor.
  void Load() override;

  // The form's controls and steps, and what its loading reads.
  static const prep::StepTable& Table();

  platform::Frame Frame1;
  platform::OptionButton Option1, Option2, Option3;
  platform::Label Label1;
  platform::TextBox Text1;
  platform::CommandButton Command1, Command2, Command3, Command4;
  platform::CommandButton Command5, Command6, Command7;
  platform::Grid ItemCategoryFG;

  platform::Drive& drive() const { return drive_; }
  CategoryState& state() { return state_; }
  prep::StepContext Context();

  static std::unique_ptr<platform::Form> Create(platform::Host& host, platform::Drive& drive) {
    return std::make_unique<FormCATEGORYSETUP2019>(host, drive);
  }

 private:
  platform::Drive& drive_;
  CategoryState state_;
};

}  // namespace kvl::category
