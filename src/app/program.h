// What a program is to its front ends: a start form, and the step tables of
// every form it has, from which the front ends learn the words, check the
// command line and write the help text without building a form.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive.h"
#include "platform/forms.h"
#include "prep/step_table.h"

namespace kvl::app {

// Settings a front end gathers from its command line for the forms.
struct Options {
  std::optional<std::string> driveC;    // --drive-c DIR
  std::optional<std::string> delivery;  // --delivery DIR, the replay client's settings dialog
  bool verbose = false;                 // --verbose: "+ WORD" on standard error before each word
};

struct Program {
  std::string name;  // also the message boxes' title
  // The replay client's settings step, whose folder chooser --delivery
  // answers. A program with one downloads through the replay client: it
  // takes --delivery, and the client reads KVL_DELIVERY and the XDG folders.
  std::optional<platform::StepTrigger> clientSettings;
  // Builds the start form; the drive outlives it. The start form builds the
  // others as its steps open them.
  std::function<std::unique_ptr<platform::Form>(platform::Host&, platform::Drive&)> startForm;
  // The step table of every form of the program, the start form's first.
  std::vector<const prep::StepTable*> tables;
};

// The table of the form named `form`, or nullptr.
const prep::StepTable* TableOf(const Program& program, std::string_view form);
// The row of the step a trigger runs, or nullptr (a trigger of no form's
// table, such as a tool's own run).
const prep::StepRow* RowOf(const Program& program, const platform::StepTrigger& trigger);

// Runs the program: the headless command line when words or --headless are
// given or there is no display, else the window. Returns the exit status.
int Run(const Program& program, int argc, char** argv);

}  // namespace kvl::app
