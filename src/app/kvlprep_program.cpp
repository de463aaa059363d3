/*
 * Describes the preparation program to its front ends: a main form, and one sample each of the two
 * forms it can open.
 */
#include "app/kvlprep_program.h"

#include "category/category_form.h"
#include "conversion/main_form.h"
#include "expanded/expanded_form.h"

namespace kvl::app {

Program KvlprepProgram() {
  Program program;
  program.name = "kvlprep";
  program.startForm = [](platform::Host& host, platform::Drive& drive) -> std::unique_ptr<platform::Form> {
    // Passes the two Create functions, not finished forms; otherForms builds its samples with the
    // same functions.
    return std::make_unique<conversion::FormKVLQM7DPROJECTSETUP2019>(
        host, drive, expanded::FormKVLQM7DEXPDSETUP2019::Create, category::FormCATEGORYSETUP2019::Create);
  };
  program.otherForms = [](platform::Host& host, platform::Drive& drive, platform::Form&) {
    std::vector<std::unique_ptr<platform::Form>> forms;
    forms.push_back(expanded::FormKVLQM7DEXPDSETUP2019::Create(host, drive));
    forms.push_back(category::FormCATEGORYSETUP2019::Create(host, drive));
    return forms;
  };
  return program;
}

}  // namespace kvl::app
