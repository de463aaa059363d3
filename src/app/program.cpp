/*
 * Looks up step tables and rows by name; results point into the program's tables, and nullptr
 * means no match.
 */
#include "app/program.h"

namespace kvl::app {

const prep::StepTable* TableOf(const Program& program, std::string_view form) {
  for (const prep::StepTable* table : program.tables)
    if (table->form == form) return table;
  return nullptr;
}

const prep::StepRow* RowOf(const Program& program, const platform::StepTrigger& trigger) {
  const prep::StepTable* table = TableOf(program, trigger.form);
  return table ? table->Find(trigger.control) : nullptr;
}

}  // namespace kvl::app
