// The program keeps its Windows paths ("C:\KVLQM7DPROJECT\SE20200101.dat");
// Drive maps them onto a host folder standing in for drive C:, matching names
// without regard to ASCII letter case as the Windows file system does.
//
// What Drive promises about names, however it is built:
// - A name resolves to the existing file of that name under any ASCII letter
//   case: the exact spelling when it exists, else the first match in byte
//   order; a missing name resolves as spelled.
// - Files that other programs create or delete are found like this
//   process's own. Folder listings are cached per folder; a cached listing is
//   trusted only while it can be shown current: files this process creates
//   or deletes are noted in it; a name not found in it (or found there but
//   gone), before a file of that name is created, makes the folder's
//   modification time be compared with the one the listing was read at, and
//   the listing read again when it changed; at the start of each step
//   (DropReplacedFolders) every cached folder is checked to still be the same
//   folder (device and inode) and dropped otherwise. A window left open for
//   hours thus never creates a second, empty spelling of an input that was
//   copied in meanwhile.
// - A data component never leads outside its folder (see DosPath).
#pragma once

#include <sys/types.h>

#include <ctime>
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

// `name` as the drive matches it: ASCII letters in lower case, the second
// byte of a double-byte character left as it is.
std::string CaseFolded(std::string_view name);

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

  // Opens `file` (a path Resolve gave) with the open(2) `flags`, creating it
  // with `mode` when it is missing, and keeps the folder's name index current;
  // -1 with errno set on failure.
  int OpenOrCreate(const std::filesystem::path& file, int flags, mode_t mode = 0644);
  // Keep the name index current for files this process creates or deletes.
  void NoteCreated(const std::filesystem::path& file);
  void NoteDeleted(const std::filesystem::path& file);
  // Forgets the listing of every cached folder that is gone or is no longer
  // the folder it was read from (device and inode); called as each step starts.
  void DropReplacedFolders();

  // Deletes a file; a missing one is a failure the caller may ignore.
  Status Delete(const DosPath& path);
  bool Exists(const DosPath& path);
  bool FolderExists(const DosPath& path);

 private:
  using Index = std::unordered_map<std::string, std::vector<std::string>>;  // lower-cased name -> names, byte order
  // A folder's listing and what identified the folder when it was read.
  struct Folder {
    Index names;
    bool seen = false;  // the folder could be examined
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
  };
  Folder& FolderIndex(const std::filesystem::path& folder);
  // Reads the listing again when the folder changed since; true if it did.
  bool Refresh(const std::filesystem::path& folder, Folder& index);
  // Lists `file` in its folder's index; `ours` when this process made it, so
  // that the change of the folder's modification time is this process's own.
  void Note(const std::filesystem::path& file, bool ours);

  std::filesystem::path root_;
  std::map<std::string, Folder> indexes_;  // by host folder path
};

}  // namespace kvl::platform
