// Running a built program, or a script, as a shell runs it: its exit status
// and what it wrote to standard output and standard error.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace kvl::testing {

struct ProgramOutcome {
  int status = -1;
  std::string out, err;
};

// `s` as one shell word.
inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// One of the build's programs.
inline std::filesystem::path BuiltProgram(const std::string& name) {
  const char* dir = std::getenv("KVL_BINARY_DIR");
  return std::filesystem::path(dir ? dir : ".") / name;
}

struct RunOptions {
  std::string env;          // `env`'s words before the program, quoted already
  bool merged = false;      // standard error into standard output, in the order written
  int timeoutSeconds = 0;   // none when 0
};

// Runs `program` with `args`, its input empty; standard output and standard
// error are caught in files of a folder of its own.
inline ProgramOutcome RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                                 const RunOptions& options = {}) {
  const TempDir dir;
  const std::filesystem::path out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
  std::string command;
  if (!options.env.empty()) command += "env " + options.env + " ";
  if (options.timeoutSeconds > 0) command += "timeout " + std::to_string(options.timeoutSeconds) + " ";
  command += ShellQuote(program.string());
  for (const std::string& a : args) command += " " + ShellQuote(a);
  command += " >" + ShellQuote(out.string()) + (options.merged ? " 2>&1" : " 2>" + ShellQuote(err.string())) +
             " </dev/null";
  const int status = std::system(command.c_str());
  ProgramOutcome o;
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = ReadBytes(out);
  if (!options.merged) o.err = ReadBytes(err);
  return o;
}

// The preparation program headless on drive folder `driveC`, with `words`
// (separated by blanks) after the options.
inline ProgramOutcome RunKvlprepHeadless(const std::filesystem::path& driveC, std::string_view words) {
  std::vector<std::string> args = {"--headless", "--drive-c", driveC.string()};
  for (std::size_t at = 0; at < words.size();) {
    const std::size_t end = std::min(words.find(' ', at), words.size());
    if (end > at) args.emplace_back(words.substr(at, end - at));
    at = end + 1;
  }
  return RunProgram(BuiltProgram("kvlprep"), args);
}

}  // namespace kvl::testing
