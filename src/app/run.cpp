#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/headless.h"
#include "app/program.h"
#include "platform/signals.h"
#ifdef KVL_HAVE_QT
#include "app/window.h"
#endif

namespace kvl::app {

namespace {

int BadOption(const Program& program, const std::string& what) {
  std::cerr << program.name << ": " << what << "; try --help\n";
  return 2;
}

}  // namespace

int Run(const Program& program, int argc, char** argv) {
  platform::IgnoreWriteSignals();
  Options options;
  bool headless = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--headless") {
      headless = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << HelpText(program) << std::flush;
      return std::cout ? 0 : OutputFailed(program, std::cerr);
    } else if (arg == "--version") {
      std::cout << program.name << ' ' << KVL_VERSION << '\n' << std::flush;
      return std::cout ? 0 : OutputFailed(program, std::cerr);
    } else if (arg == "--drive-c") {
      if (!value(options.driveC)) return BadOption(program, "--drive-c needs a folder");
    } else if (arg == "--delivery" && program.replayClient) {
      if (!value(options.delivery)) return BadOption(program, "--delivery needs a folder");
    } else if (arg.rfind("--", 0) == 0) {
      return BadOption(program, "unknown option: " + arg);
    } else {
      words.push_back(arg);
    }
  }
  // Words are pressed as the command line presses them, display or not.
  if (!words.empty()) headless = true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasDisplay = (display && *display) || (wayland && *wayland);
#ifdef KVL_HAVE_QT
  if (!headless && hasDisplay) return RunWindow(program, options, argc, argv);
#else
  (void)headless;
  (void)hasDisplay;
#endif
  return RunHeadless(program, options, words, std::cout, std::cerr);
}

}  // namespace kvl::app
