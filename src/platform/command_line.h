// The command line of every program: long options as getopt_long takes
// them ("--name VALUE" or "--name=VALUE", a name shortened while it stays
// unambiguous), words and options in any order, every argument after "--" a
// word; and one form for a bad command line.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvl::platform {

struct OptionRule {
  std::string_view name;  // without its dashes: "drive-c"
  // What the value is, for the message when it is missing ("a folder");
  // empty for an option that takes no value.
  std::string_view value{};
  char letter = 0;  // the one-letter form ('h' for -h), or 0
};

struct CommandLine {
  struct Given {
    std::string_view name;  // the rule's name
    std::string value;      // empty for an option without a value
  };
  std::vector<Given> options;      // in the order given
  std::vector<std::string> words;  // the other arguments, in order
  // What is wrong ("unknown option: --x"), or empty.
  std::string error;

  bool Has(std::string_view name) const;
  // The value given last for `name`, or nothing when it was not given.
  std::optional<std::string> Value(std::string_view name) const;
};

// Parses `args` (without the program's name) against `rules`.
CommandLine ParseCommandLine(std::span<const std::string> args, std::span<const OptionRule> rules);

// argv without the program's name.
std::vector<std::string> Arguments(int argc, char** argv);

// Writes "<program>: <message>" and "Try '<program> --help'." to `err`;
// returns 2, the status of a bad command line.
int CommandLineError(std::ostream& err, std::string_view program, std::string_view message);

}  // namespace kvl::platform
