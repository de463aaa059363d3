// The command line and the entity counts it asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvlgen {

// How many of each entity the world holds; entries follow from the races.
struct Counts {
  int races = 0;
  int horses = 0;     // race horses, each with a horse record
  int breeding = 0;   // breeding horses
  int offspring = 0;  // offspring records delivered, repeats included
  int jockeys = 0;
  int trainers = 0;
  int breeders = 0;
  int owners = 0;
  int market = 0;  // market lines
  bool operator==(const Counts&) const = default;
};

// The national scale, and the demo and test scale.
Counts FullCounts();
Counts SmallCounts();
// Every count of the full scale times `fraction`, never below a handful.
Counts ScaledCounts(double fraction);

struct Options {
  std::string out;
  std::uint64_t seed = 1;
  Counts counts;
  std::string expectDir;
  std::string outsideDir;
};

// The options of `kvlgen OUT [--seed N] [--size small|full | --scale F]
// [--expect DIR] [--outside DIR]`, or a message that says what is wrong, or
// a request for the help or the version (then nothing else is looked at).
struct Parsed {
  std::optional<Options> options;
  std::string error;
  bool help = false;
  bool version = false;
};
Parsed ParseOptions(const std::vector<std::string>& args);

inline constexpr const char* kUsage =
    "usage: kvlgen OUT [--seed N] [--size small|full | --scale F] [--expect DIR] [--outside DIR]\n"
    "       kvlgen --help | --version\n"
    "  OUT            the delivery folder, created when missing\n"
    "  --seed N       another world of the same size (default 1)\n"
    "  --size S       small (default: a few hundred races) or full (the national scale)\n"
    "  --scale F      every count of the full size times F, 0 < F <= 1\n"
    "  --expect DIR   the raw files the set-up download must store from OUT\n"
    "  --outside DIR  the race, horse, jockey, breeding-horse and market inputs prepared outside\n"
    "                 (RAOPTION1NNEW.dat, UMOPTION1NNEW.dat, KSOPTION1NNEW.dat, HNOPTION1NNEW.dat,\n"
    "                 HSOPTION1NLONG.dat), and the category model of the three surfaces in\n"
    "                 DIR/OPTION1N: give it the data folder, DRIVE/KVLQM7DPROJECT\n"
    "Options come before or after OUT, as --OPTION VALUE or --OPTION=VALUE; an argument after --\n"
    "is OUT.\n"
    "Ends with one line on standard output saying what it wrote. Exit status: 0 done, 1 a file\n"
    "could not be written, 2 a bad command line.\n";

}  // namespace kvlgen
