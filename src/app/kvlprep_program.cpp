/*
 * Describes kvlprep to its front ends; the main form is handed the other two forms' Create
 * functions, so building it builds neither.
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
    return std::make_unique<conversion::FormKVLQM7DPROJECTSETUP2019>(
        host, drive, expanded::FormKVLQM7DEXPDSETUP2019::Create, category::FormCATEGORYSETUP2019::Create);
  };
  // Order matters: a word without a form prefix resolves to the first table that matches.
  program.tables = {&conversion::FormKVLQM7DPROJECTSETUP2019::Table(), &expanded::FormKVLQM7DEXPDSETUP2019::Table(),
                    &category::FormCATEGORYSETUP2019::Table()};
  return program;
}

}  // namespace kvl::app
