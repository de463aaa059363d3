// kvlgen: writes a synthetic, self-consistent delivery folder for the
// set-up download, and on request the raw files the download must make of
// it and the inputs prepared outside the system.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kvlgen/delivery.h"
#include "kvlgen/options.h"
#include "kvlgen/writers.h"

int main(int argc, char** argv) {
  using namespace kvlgen;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  const Parsed parsed = ParseOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "kvlgen: %s\n%s", parsed.error.c_str(), kUsage);
    return 2;
  }
  const Options& o = *parsed.options;
  for (const std::string& dir : {o.out, o.expectDir, o.outsideDir}) {
    if (dir.empty()) continue;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
      std::fprintf(stderr, "kvlgen: cannot create the folder %s\n", dir.c_str());
      return 1;
    }
  }
  const World world = BuildWorld(o.seed, o.counts);
  const NameBook names = MakeNames(world);
  const Book book{world, names};
  std::string error = WriteDelivery(book, o.out, o.expectDir);
  if (error.empty() && !o.outsideDir.empty()) error = WriteOutside(book, o.outsideDir);
  if (error.empty() && !o.outsideDir.empty()) error = WriteModelFiles(book, o.outsideDir);
  if (!error.empty()) {
    std::fprintf(stderr, "kvlgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
