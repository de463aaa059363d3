// kvlgen: writes a synthetic, self-consistent delivery folder for the
// set-up download, and on request the raw files the download must make of
// it and the inputs prepared outside the system.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "kvlgen/delivery.h"
#include "kvlgen/options.h"
#include "kvlgen/writers.h"
#include "platform/command_line.h"
#include "platform/signals.h"

// Turns the command line into one synthetic world and passes the same Book to each writer in turn.
// The chosen seed and counts go into BuildWorld, the names are derived from that world, and the
// writers run only once the folders exist. Each writer returns an error text, and the first that
// is not empty skips the writers after it and ends the run with status 1.
int main(int argc, char** argv) {
  using namespace kvlgen;
  kvl::platform::IgnoreWriteSignals();
  const Parsed parsed = ParseOptions(kvl::platform::Arguments(argc, argv));
  if (parsed.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (parsed.version) {
    std::puts("kvlgen " KVL_VERSION);
    return 0;
  }
  // Parsed holds no options after a help or version request either, so both must be handled before
  // this test.
  if (!parsed.options) return kvl::platform::CommandLineError(std::cerr, "kvlgen", parsed.error);
  const Options& o = *parsed.options;
  for (const std::string& dir : {o.out, o.expectDir, o.outsideDir}) {
    // The expect and outside folders are empty when not asked for; the output folder never is, as
    // the parser refuses that.
    if (dir.empty()) continue;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The folder itself is tested, not the error code, so one that already exists passes while a
    // plain file of that name fails.
    if (!std::filesystem::is_directory(dir)) {
      std::fprintf(stderr, "kvlgen: cannot create the folder %s\n", dir.c_str());
      return 1;
    }
  }
  const World world = BuildWorld(o.seed, o.counts);
  const NameBook names = MakeNames(world);
  const Book book{world, names};
  DeliveryCounts counts;
  std::string error = WriteDelivery(book, o.out, o.expectDir, counts);
  if (error.empty() && !o.outsideDir.empty()) error = WriteOutside(book, o.outsideDir);
  if (error.empty() && !o.outsideDir.empty()) error = WriteModelFiles(book, o.outsideDir);
  if (!error.empty()) {
    std::fprintf(stderr, "kvlgen: %s\n", error.c_str());
    return 1;
  }
  // One line that says what was written where.
  std::string summary = "kvlgen: wrote the delivery " + o.out + " (" + std::to_string(counts.files) + " files, " +
                        std::to_string(counts.records) + " records, " + std::to_string(counts.bytes) + " bytes)";
  if (!o.expectDir.empty()) summary += ", the raw files the download must store in " + o.expectDir;
  if (!o.outsideDir.empty()) {
    summary += ", the outside inputs";
    for (std::size_t i = 0; i < kOutsideFiles.size(); ++i)
      summary += (i == 0 ? " " : ", ") + std::string(kOutsideFiles[i]);
    summary += " in " + o.outsideDir + " and the category model of the three surfaces in " + o.outsideDir +
               "/OPTION1N";
  }
  summary += '\n';
  // Buffered output may fail only when flushed, so both results count; the files are already
  // written by then.
  if (std::fputs(summary.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "kvlgen: cannot write to standard output\n");
    return 1;
  }
  return 0;
}
