/*
 * Turns the arguments into a Parsed that carries exactly one outcome: an error text, a help or
 * version request, or a full set of options. ParseOptions lets the platform parser split the
 * arguments, then Check validates the values and picks the record counts from the full, small or
 * scaled set.
 */
#include "kvlgen/options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/command_line.h"

namespace kvlgen {

Counts FullCounts() {
  return Counts{.races = 138000,
                .horses = 190000,
                .breeding = 60000,
                .offspring = 400000,
                .jockeys = 1200,
                .trainers = 1500,
                .breeders = 15000,
                .owners = 12000,
                .market = 60000};
}

// A set of its own, not a fraction of the full one: races are about 0.26% of the full count,
// breeding 0.7%.
Counts SmallCounts() {
  return Counts{.races = 360,
                .horses = 520,
                .breeding = 420,
                .offspring = 1100,
                .jockeys = 26,
                .trainers = 30,
                .breeders = 40,
                .owners = 40,
                .market = 160};
}

Counts ScaledCounts(double fraction) {
  const Counts full = FullCounts();
  // The floors keep every edge of the model present: ten central racecourses
  // twice, a twelve-deep female line, several people of each kind.
  auto scale = [fraction](int n, int floor) {
    // With a fraction of 0.001, races give 138 and stay above their floor of 80, while jockeys
    // round to 1 and are raised to 20. A fraction of at most 1 keeps the result within the full
    // count.
    return std::max(floor, static_cast<int>(std::lround(n * fraction)));
  };
  return Counts{.races = scale(full.races, 80),
                .horses = scale(full.horses, 120),
                .breeding = scale(full.breeding, 260),
                .offspring = scale(full.offspring, 260),
                .jockeys = scale(full.jockeys, 20),
                .trainers = scale(full.trainers, 12),
                .breeders = scale(full.breeders, 12),
                .owners = scale(full.owners, 12),
                .market = scale(full.market, 20)};
}

namespace {

bool ParseSeed(const std::string& text, std::uint64_t& seed) {
  // strtoull would accept leading blanks and a sign, and turn "-1" into a huge number, so only
  // digits get through. Twenty digits is the length of the largest 64-bit value, so leading zeros
  // beyond that are refused too.
  if (text.empty() || text.size() > 20 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // strtoull sets errno only on failure, so an old value must be cleared first. Twenty nines pass
  // the length test and are caught here as out of range.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  seed = v;
  return true;
}

// A plain decimal fraction: digits, at most one point, no sign or exponent.
bool ParseFraction(const std::string& text, double& fraction) {
  int points = 0;
  int digits = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  // ".5" and "5." both have a digit and pass this test; "." alone does not.
  if (points > 1 || digits == 0) return false;
  fraction = std::strtod(text.c_str(), nullptr);
  return fraction > 0.0 && fraction <= 1.0;
}

// The options' values and the one output folder.
Parsed Check(const kvl::platform::CommandLine& line) {
  // Leaves the options unset, which is how the caller recognises a failure.
  auto fail = [](std::string error) {
    Parsed failed;
    failed.error = std::move(error);
    return failed;
  };
  Options o;
  std::optional<std::string> size;
  std::optional<double> scale;
  for (const auto& [name, v] : line.options) {
    if (name == "seed") {
      if (!ParseSeed(v, o.seed)) return fail("--seed needs a whole number from 0 up");
    } else if (name == "size") {
      if (v != "small" && v != "full") return fail("--size is small or full");
      // Testing both variables also refuses a repeated --size, even with the same value.
      if (size || scale) return fail("give one of --size and --scale, once");
      size = v;
    } else if (name == "scale") {
      double f = 0;
      if (!ParseFraction(v, f)) return fail("--scale needs a decimal fraction F, 0 < F <= 1");
      if (size || scale) return fail("give one of --size and --scale, once");
      scale = f;
    } else if (name == "expect" || name == "outside") {
      if (v.empty()) return fail("--" + std::string(name) + " needs a folder");
      (name == "expect" ? o.expectDir : o.outsideDir) = v;
    }
  }
  if (line.words.size() > 1) return fail("one output folder only");
  if (line.words.empty() || line.words[0].empty()) return fail("the output folder OUT is missing");
  o.out = line.words[0];
  // At most one of scale and size is set here; with neither, the small set is used.
  if (scale) {
    o.counts = ScaledCounts(*scale);
  } else if (size == "full") {
    o.counts = FullCounts();
  } else {
    o.counts = SmallCounts();
  }
  Parsed parsed;
  parsed.options = o;
  return parsed;
}

}  // namespace

Parsed ParseOptions(const std::vector<std::string>& args) {
  // Check matches these names as text, so a new option that takes a value needs a branch there
  // too, or it is accepted and ignored.
  static constexpr kvl::platform::OptionRule kRules[] = {
      {.name = "seed", .value = "a whole number from 0 up"},
      {.name = "size", .value = "small or full"},
      {.name = "scale", .value = "a decimal fraction F, 0 < F <= 1"},
      {.name = "expect", .value = "a folder"},
      {.name = "outside", .value = "a folder"},
      {.name = "help", .letter = 'h'},
      {.name = "version"},
  };
  const kvl::platform::CommandLine line = kvl::platform::ParseCommandLine(args, kRules);
  Parsed parsed;
  // A malformed command line wins over --help. Help and version skip Check, so they need no output
  // folder.
  if (!line.error.empty()) {
    parsed.error = line.error;
  } else if (line.Has("help")) {
    parsed.help = true;
  } else if (line.Has("version")) {
    parsed.version = true;
  } else {
    parsed = Check(line);
  }
  return parsed;
}

}  // namespace kvlgen
