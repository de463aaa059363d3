// The headless front end: each word of the command line presses a button of
// the form most recently opened, then of the start form, in one process.
//   PROGRAM [--headless] [--verbose] [--drive-c DIR] WORD...
// Text1 texts go to standard output, message boxes to standard error.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/program.h"

namespace kvl::app {

// Exit status: 0 when no message box was shown, 1 when one was, 2 for an
// unknown word or --delivery without the client's settings (then nothing is
// pressed), 3 when `out` could not be written (the run ends after the word
// that wrote). A step the step guard refuses (the data folder in use, an
// unfinished step's files) ends the run after its message, with 1.
int RunHeadless(const Program& program, const Options& options, const std::vector<std::string>& words,
                std::ostream& out, std::ostream& err);

// What makes `words` with `options` a bad command line (an unknown word,
// --delivery without the client's settings), or empty.
std::string CommandLineProblem(const Program& program, const Options& options, const std::vector<std::string>& words);

// Says on `err` that standard output could not be written; returns 3.
int OutputFailed(const Program& program, std::ostream& err);

// The --help text: every form's controls with captions and aliases, from
// the step tables.
std::string HelpText(const Program& program);

}  // namespace kvl::app
