// A drive folder as a user has it after the download and the first steps:
// the small generated delivery's raw files in a new data folder, and the
// steps `words` run on it by the built programs. Made once per set of words
// and copied for each test, which may then spoil its copy.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kvl::testing {

inline std::filesystem::path SourceFile(const std::string& file) {
  const char* dir = std::getenv("KVL_SOURCE_DIR");
  return std::filesystem::path(dir ? dir : ".") / file;
}

// The made drive folder for `words` (kvlprep's words, separated by blanks;
// none for the raw files alone), or an empty path after a failure the test
// has been told of.
inline std::filesystem::path GeneratedDrive(const std::string& words) {
  namespace fs = std::filesystem;
  static std::map<std::string, std::unique_ptr<TempDir>> made;
  if (auto it = made.find(words); it != made.end()) return it->second->path() / "drive";
  auto dir = std::make_unique<TempDir>();
  const fs::path drive = dir->path() / "drive", data = drive / "KVLQM7DPROJECT";
  const ProgramOutcome folders = RunProgram(SourceFile("scripts/new-drive.sh"), {drive.string()});
  EXPECT_EQ(folders.status, 0) << folders.err;
  const ProgramOutcome generated = RunProgram(
      BuiltProgram("kvlgen"), {(dir->path() / "delivery").string(), "--size", "small", "--expect", data.string()});
  EXPECT_EQ(generated.status, 0) << generated.err;
  const ProgramOutcome steps = words.empty() ? ProgramOutcome{.status = 0, .out = {}, .err = {}} : RunKvlprepHeadless(drive, words);
  EXPECT_EQ(steps.status, 0) << steps.err;
  if (folders.status != 0 || generated.status != 0 || steps.status != 0) return {};
  return made.emplace(words, std::move(dir)).first->second->path() / "drive";
}

// A copy of the made drive folder for `words` as `to`; false after a failure.
inline bool CopyGeneratedDrive(const std::string& words, const std::filesystem::path& to) {
  const std::filesystem::path from = GeneratedDrive(words);
  if (from.empty()) return false;
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
  return true;
}

// The name of the first file in byte order in `folder`; empty when none.
inline std::string FirstFileIn(const std::filesystem::path& folder) {
  std::string first;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (first.empty() || name < first) first = name;
  }
  return first;
}

}  // namespace kvl::testing
