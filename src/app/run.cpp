/*
 * Turns a command line into one run of a program and returns its exit status. The arguments are
 * parsed against the option rules first; a parse error, then --help, then --version each end the
 * run early. What is left becomes Options, is checked together with the plain words, and goes to
 * the window or to the headless run.
 */
#include <cstdlib>
#include <iostream>
#include <span>

#include "app/headless.h"
#include "app/program.h"
#include "platform/command_line.h"
#include "platform/signals.h"
#ifdef KVL_HAVE_QT
#include "app/window.h"
#endif

namespace kvl::app {

namespace {

// --delivery last: only a program with the replay client takes it.
constexpr platform::OptionRule kOptions[] = {
    {.name = "headless"},
    {.name = "verbose"},
    {.name = "drive-c", .value = "a folder"},
    {.name = "help", .letter = 'h'},
    {.name = "version"},
    {.name = "delivery", .value = "a folder"},
};

}  // namespace

int Run(const Program& program, int argc, char** argv) {
  platform::IgnoreWriteSignals();
  // Without clientSettings the parser gets the first five of the six rules, so --delivery is not
  // among them.
  const std::span<const platform::OptionRule> rules =
      program.clientSettings ? std::span(kOptions) : std::span(kOptions).first(std::size(kOptions) - 1);
  const platform::CommandLine line = platform::ParseCommandLine(platform::Arguments(argc, argv), rules);
  if (!line.error.empty()) return platform::CommandLineError(std::cerr, program.name, line.error);
  if (line.Has("help")) {
    std::cout << HelpText(program) << std::flush;
    // The flush above comes first so that a failed write, as on a full disk, already shows in the
    // stream's state here.
    return std::cout ? 0 : OutputFailed(program, std::cerr);
  }
  if (line.Has("version")) {
    std::cout << program.name << ' ' << KVL_VERSION << '\n' << std::flush;
    return std::cout ? 0 : OutputFailed(program, std::cerr);
  }
  Options options;
  options.driveC = line.Value("drive-c");
  options.delivery = line.Value("delivery");
  options.verbose = line.Has("verbose");
  if (const std::string problem = CommandLineProblem(program, options, line.words); !problem.empty())
    return platform::CommandLineError(std::cerr, program.name, problem);
  // Words are pressed as the command line presses them, display or not.
  const bool headless = line.Has("headless") || !line.words.empty();
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as unset.
  const bool hasDisplay = (display && *display) || (wayland && *wayland);
#ifdef KVL_HAVE_QT
  if (!headless && hasDisplay) return RunWindow(program, options, argc, argv);
#else
  (void)headless;
  (void)hasDisplay;
#endif
  return RunHeadless(program, options, line.words, std::cout, std::cerr);
}

}  // namespace kvl::app
