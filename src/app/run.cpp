#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/headless.h"
#include "app/program.h"
#ifdef KVL_HAVE_QT
#include "app/window.h"
#endif

namespace kvl::app {

int Run(const Program& program, int argc, char** argv) {
  // A closed pipe on standard output is a failed write, never the end of
  // the program in the middle of a step.
  std::signal(SIGPIPE, SIG_IGN);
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
    } else if (arg == "--help" || arg == "-h") {
      std::cout << HelpText(program) << std::flush;
      return std::cout ? 0 : OutputFailed(program, std::cerr);
    } else if (arg == "--drive-c") {
      if (!value(options.driveC)) {
        std::cerr << program.name << ": --drive-c needs a folder\n";
        return 2;
      }
    } else if (arg == "--delivery") {
      if (!value(options.delivery)) {
        std::cerr << program.name << ": --delivery needs a folder\n";
        return 2;
      }
    } else if (arg.rfind("--", 0) == 0) {
      std::cerr << program.name << ": unknown option: " << arg << '\n';
      return 2;
    } else {
      words.push_back(arg);
    }
  }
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
