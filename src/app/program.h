// What a program is to its front ends: a start form and, for the help text
// and the check of the command line, one sample of every form it can open.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive.h"
#include "platform/forms.h"

namespace kvl::app {

// Settings a front end gathers from its command line for the forms.
struct Options {
  std::optional<std::string> driveC;    // --drive-c DIR
  std::optional<std::string> delivery;  // --delivery DIR, the replay client's settings dialog
  bool verbose = false;                 // --verbose: "+ WORD" on standard error before each word
};

struct Program {
  std::string name;  // also the message boxes' title
  // Downloads through the replay client: takes --delivery, and the client
  // reads KVL_DELIVERY and the XDG folders.
  bool replayClient = false;
  // Builds the start form; the drive outlives it.
  std::function<std::unique_ptr<platform::Form>(platform::Host&, platform::Drive&)> startForm;
  // One instance of every other form the start form can open, for --help and
  // for checking words before anything is pressed.
  std::function<std::vector<std::unique_ptr<platform::Form>>(platform::Host&, platform::Drive&, platform::Form& start)>
      otherForms;
};

// Runs the program: the headless command line when words or --headless are
// given or there is no display, else the window. Returns the exit status.
int Run(const Program& program, int argc, char** argv);

}  // namespace kvl::app
