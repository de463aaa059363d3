/*
 * Turns the command line into an Options value, including how many of each entity to make.
 * ParseOptions walks the arguments once and returns at the first mistake with a message and no
 * options. The counts are chosen only after the walk, from the full set, the small set or a scaled
 * full set, so the order of the options does not matter.
 */
#include "kvlgen/options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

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
    // With a fraction of 0.001, 138000 races become 138, above their floor of 80, while 1200
    // jockeys round to 1 and are raised to 20.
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
  // strtoull by itself would accept leading blanks and a sign, so only digits are let through.
  // Twenty digits is the length of the largest 64-bit value.
  if (text.empty() || text.size() > 20 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // strtoull sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure. A 20-digit number can still be too large, and this is how that is noticed.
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
  // Both \".5\" and \"1.\" pass, but a lone point or an empty text has no digit and fails.
  if (points > 1 || digits == 0) return false;
  fraction = std::strtod(text.c_str(), nullptr);
  // Zero is well formed, so it is turned down only here; 1 is allowed and gives the full counts.
  return fraction > 0.0 && fraction <= 1.0;
}

}  // namespace

Parsed ParseOptions(const std::vector<std::string>& args) {
  Options o;
  std::optional<std::string> size;
  std::optional<double> scale;
  bool haveOut = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and moves `i` past it, so the loop does not read it
    // again as an option or a folder. It is taken even when it begins with a dash.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--seed") {
      if (!value(v) || !ParseSeed(v, o.seed)) return {std::nullopt, "--seed needs a whole number from 0 up"};
    } else if (a == "--size") {
      if (!value(v) || (v != "small" && v != "full")) return {std::nullopt, "--size is small or full"};
      if (size || scale) return {std::nullopt, "give one of --size and --scale, once"};
      size = v;
    } else if (a == "--scale") {
      double f = 0;
      if (!value(v) || !ParseFraction(v, f)) return {std::nullopt, "--scale needs a decimal fraction F, 0 < F <= 1"};
      // Either option, once given, blocks both, which also catches the same one given twice.
      if (size || scale) return {std::nullopt, "give one of --size and --scale, once"};
      scale = f;
    } else if (a == "--expect") {
      if (!value(o.expectDir) || o.expectDir.empty()) return {std::nullopt, "--expect needs a folder"};
    } else if (a == "--outside") {
      if (!value(o.outsideDir) || o.outsideDir.empty()) return {std::nullopt, "--outside needs a folder"};
    } else if (!a.empty() && a[0] == '-') {
      return {std::nullopt, "unknown option " + a};
    } else if (!haveOut && !a.empty()) {
      o.out = a;
      haveOut = true;
    } else {
      return {std::nullopt, "one output folder only"};
    }
  }
  if (!haveOut) return {std::nullopt, "the output folder OUT is missing"};
  if (scale) {
    o.counts = ScaledCounts(*scale);
  } else if (size == "full") {
    // An optional without a value never equals a string, so leaving out both options ends at the
    // small counts.
    o.counts = FullCounts();
  } else {
    o.counts = SmallCounts();
  }
  return {o, ""};
}

}  // namespace kvlgen
