/*
 * Turns a program's arguments into options and words by building getopt_long's tables from the
 * caller's rules. ParseCommandLine gives each rule a code from its index, and RuleOf maps the code
 * that comes back to the rule. The first bad argument ends the parse with a message in the
 * result's error field, so callers check that before using the options or words.
 */
#include "platform/command_line.h"

#include <getopt.h>

#include <mutex>
#include <ostream>

namespace kvl::platform {

namespace {

// getopt_long keeps its state in globals.
std::mutex gGetoptMutex;

// Long options' codes lie above every letter.
constexpr int kLongBase = 256;

// A long option's code is kLongBase plus its rule's index, so 258 means rules[2]; a smaller code
// is matched against the rules' letters.
const OptionRule* RuleOf(int code, std::span<const OptionRule> rules) {
  if (code >= kLongBase && code - kLongBase < static_cast<int>(rules.size()))
    return &rules[static_cast<std::size_t>(code - kLongBase)];
  for (const OptionRule& rule : rules)
    if (rule.letter != 0 && rule.letter == code) return &rule;
  return nullptr;
}

std::string MissingValue(const OptionRule& rule) {
  return "--" + std::string(rule.name) + " needs " + std::string(rule.value);
}

// An argument getopt_long did not take as an option: "--na" for several
// names, or no name at all.
std::string Unknown(std::string_view arg, std::span<const OptionRule> rules) {
  if (!arg.starts_with("--")) return "unknown option: " + std::string(arg);
  // For "--na=3" the name looked up is "na"; with rules "name" and "names" the candidates read
  // "--name, --names".
  std::string_view given = arg.substr(2);
  given = given.substr(0, given.find('='));
  std::string candidates;
  int count = 0;
  for (const OptionRule& rule : rules)
    if (rule.name.starts_with(given)) candidates += (count++ ? ", --" : "--") + std::string(rule.name);
  if (count > 1) return "ambiguous option: --" + std::string(given) + " (" + candidates + ")";
  return "unknown option: --" + std::string(given);
}

}  // namespace

bool CommandLine::Has(std::string_view name) const {
  for (const Given& g : options)
    if (g.name == name) return true;
  return false;
}

// An option given without a value yields an empty string, which differs from nullopt.
std::optional<std::string> CommandLine::Value(std::string_view name) const {
  std::optional<std::string> value;
  for (const Given& g : options)
    if (g.name == name) value = g.value;
  return value;
}

CommandLine ParseCommandLine(std::span<const std::string> args, std::span<const OptionRule> rules) {
  // '-': words come back in order among the options, never permuted and
  // whatever POSIXLY_CORRECT says; ':': a missing value is told apart and
  // getopt itself prints nothing.
  std::string shortOptions = "-:";
  std::vector<std::string> names;
  // longOptions keeps pointers into these strings, so names must not reallocate while it is
  // filled.
  names.reserve(rules.size());
  std::vector<option> longOptions;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const bool hasValue = !rules[i].value.empty();
    names.emplace_back(rules[i].name);
    longOptions.push_back(
        {names.back().c_str(), hasValue ? required_argument : no_argument, nullptr, kLongBase + static_cast<int>(i)});
    if (rules[i].letter != 0) {
      // A rule with letter 'h' and no value, then one with 'd' and a value, make "-:hd:".
      shortOptions += rules[i].letter;
      if (hasValue) shortOptions += ':';
    }
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // getopt_long takes mutable char pointers and starts at index 1, hence the copies and the filler
  // in front.
  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.emplace_back("program");
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  CommandLine line;
  const std::lock_guard<std::mutex> lock(gGetoptMutex);
  // 0, not 1: glibc starts over entirely, the mode letters of shortOptions
  // included, so that every parse in one process begins afresh.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int code = getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
    if (code == -1) break;
    if (code == 1) {
      line.words.emplace_back(optarg);
      continue;
    }
    if (code == ':' || code == '?') {
      // optopt is 0 when a long name is unknown or ambiguous; otherwise it holds the letter or
      // long code at fault.
      const OptionRule* rule = optopt != 0 ? RuleOf(optopt, rules) : nullptr;
      if (code == ':' && rule) {
        line.error = MissingValue(*rule);
      } else if (rule && optopt >= kLongBase) {
        line.error = "--" + std::string(rule->name) + " takes no value";
      } else if (optopt != 0) {
        line.error = std::string("unknown option: -") + static_cast<char>(optopt);
      } else {
        // optind has already moved past the rejected argument.
        line.error = Unknown(argv[static_cast<std::size_t>(optind - 1)], rules);
      }
      break;
    }
    const OptionRule* rule = RuleOf(code, rules);
    if (!rule) continue;
    // The name is a view of the rule's text, which must outlive the returned CommandLine; the
    // value is copied because optarg points into storage.
    line.options.push_back({rule->name, optarg ? std::string(optarg) : std::string()});
  }
  // After "--" getopt_long stops with optind at the next argument, so the rest become words even
  // when they start with a dash.
  if (line.error.empty())
    for (int i = optind; i < argc; ++i) line.words.push_back(storage[static_cast<std::size_t>(i)]);
  optind = 0;
  return line;
}

std::vector<std::string> Arguments(int argc, char** argv) {
  // The test also covers an argc of 0, where argv + 1 would lie past the range's end.
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

int CommandLineError(std::ostream& err, std::string_view program, std::string_view message) {
  err << program << ": " << message << "\nTry '" << program << " --help'.\n" << std::flush;
  return 2;
}

}  // namespace kvl::platform
