// The program keeps its Windows paths ("C:\KVLQM7DPROJECT\SE20200101.dat");
// Drive maps them onto a host folder standing in for drive C:, matching names
// without regard to ASCII letter case as the Windows file system does.
#pragma once

#include <filesystem>
#include <map>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace kvl::platform {

// A path as the program names it: a literal of its own, optionally followed
// by one name component built from data (a horse id and ".dat"). The data
// component is never split: separators, control bytes, "." and ".." in it
// make the path unusable instead of leading elsewhere.
struct DosPath {
  DosPath(const char* text) : literal(text) {}  // NOLINT: paths read like the program's literals
  DosPath(std::string_view text) : literal(text) {}  // NOLINT
  DosPath(std::string_view folder, std::string name) : literal(folder), data(std::move(name)), hasData(true) {}

  std::string literal;
  std::string data;
  bool hasData = false;

  // For messages: the path as the program spells it, as UTF-8.
  std::string Spelling() const;
};

// True when `name` can be joined as one component: not empty, not "." or
// "..", no '/', no byte below 0x20 and no 0x5C that is not the second byte
// of a double-byte character.
bool IsSafeComponent(std::string_view name);

class Drive {
 public:
  // `driveC` is the host folder that stands for drive C:.
  explicit Drive(std::filesystem::path driveC);

  // The folder for drive C: from the program option, else KVL_DRIVE_C, else
  // $HOME/kvl/drive_c.
  static std::filesystem::path DefaultDriveC(const std::optional<std::string>& option);

  const std::filesystem::path& root() const { return root_; }

  // The host path of `path`: existing components by their exact spelling,
  // else by their case-insensitive match (the first in byte order), missing
  // ones as spelled.
  Result<std::filesystem::path> Resolve(const DosPath& path);

  // Keep the name index current for files this process creates or deletes.
  void NoteCreated(const std::filesystem::path& file);
  void NoteDeleted(const std::filesystem::path& file);

  // Deletes a file; a missing one is a failure the caller may ignore.
  Status Delete(const DosPath& path);
  bool Exists(const DosPath& path);
  bool FolderExists(const DosPath& path);

 private:
  using Index = std::unordered_map<std::string, std::vector<std::string>>;  // lower-cased name -> names, byte order
  Index& FolderIndex(const std::filesystem::path& folder);

  std::filesystem::path root_;
  std::map<std::string, Index> indexes_;  // by host folder path
};

}  // namespace kvl::platform
