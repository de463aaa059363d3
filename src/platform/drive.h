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
//   copied in meanwhile. The exact spelling is always asked of the folder
//   itself, so a file copied in within one tick of the folder's clock is
//   still found under it.
// - Each folder a literal names is resolved once per step and held open;
//   files are opened, made and deleted relative to it, so a file whose name
//   the listing holds costs no system call beyond its own. A folder
//   replaced while a step runs is seen from the next step on.
// - A data component never leads outside its folder (see DosPath).
// - Files may be opened, made, deleted and looked at from several threads at
//   once (a step's per-entity work): each folder's listing has a lock of its
//   own, taken shared to look a name up; the system calls on the files run
//   outside it. While a creation or deletion of this process is under way,
//   a change of the folder's time is taken for it, not for another
//   program's.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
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
// "..", no '/', no '"', no byte below 0x20 and no 0x5C that is not the
// second byte of a double-byte character.
bool IsSafeComponent(std::string_view name);

// The spelling names are matched by: ASCII letters in lower case, never the
// second byte of a double-byte character. Names that fold alike name one file.
std::string FoldCase(std::string_view name);

class Drive {
 public:
  // `driveC` is the host folder that stands for drive C:.
  explicit Drive(std::filesystem::path driveC);
  Drive(const Drive&) = delete;
  Drive& operator=(const Drive&) = delete;
  ~Drive();

  // The folder for drive C: from the program option, else KVL_DRIVE_C, else
  // $HOME/kvl/drive_c.
  static std::filesystem::path DefaultDriveC(const std::optional<std::string>& option);

  const std::filesystem::path& root() const { return root_; }

  // The host path of `path`: existing components by their exact spelling,
  // else by their case-insensitive match (the first in byte order), missing
  // ones as spelled.
  Result<std::filesystem::path> Resolve(const DosPath& path);

  // A file opened through the drive: `fd` -1 and `error` the errno when it
  // could not be opened; `created` when this call made the file.
  struct Opened {
    int fd = -1;
    int error = 0;
    bool created = false;
  };
  // Opens the file `path` names with the open(2) `flags`, creating it with
  // `mode` when it is missing (O_CREAT and O_EXCL in `flags` are ignored).
  // Never creates a file through a link: a link to nothing is error ELOOP,
  // as is any link with O_NOFOLLOW, which writers pass. Fails only when the
  // path cannot be resolved.
  Result<Opened> OpenOrCreate(const DosPath& path, int flags, mode_t mode = 0644);
  // The same for a file that must exist.
  Result<Opened> OpenExisting(const DosPath& path, int flags);

  // Keep the name index current for files this process creates or deletes
  // by their host paths.
  void NoteCreated(const std::filesystem::path& file);
  void NoteDeleted(const std::filesystem::path& file);
  // Forgets the listing of every cached folder that is gone or is no longer
  // the folder it was read from (device and inode), and resolves folder
  // literals anew; called as each step starts, with no other thread on the
  // drive.
  void DropReplacedFolders();

  // Deletes a file; a missing one is a failure the caller may ignore.
  Status Delete(const DosPath& path);
  bool Exists(const DosPath& path);
  bool FolderExists(const DosPath& path);

  // What the drive is asked to do with a path.
  enum class Access {
    kRead,    // open for reading only
    kWrite,   // open for writing, or create
    kDelete,
    kLook,    // whether it exists, or where it is
  };
  // Told every path the drive is asked to open, create, delete or look at,
  // before it does; from any thread that uses the drive. Off unless set: the
  // programs never set it, a test records a step's files with it.
  using Recorder = std::function<void(const DosPath& path, Access access)>;
  void SetRecorder(Recorder recorder) { recorder_ = std::move(recorder); }

 private:
  // Names sharing one lower-cased form, in byte order.
  struct Names {
    std::string first;
    std::vector<std::string> more;
  };
  using Index = std::unordered_map<std::string, Names>;  // lower-cased name -> names
  // A folder that exists: a descriptor on it, its listing (read on first
  // use) and what identified the folder when the listing was read.
  struct Folder {
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();
    int fd = -1;  // O_PATH, O_DIRECTORY
    std::string host;
    std::atomic<int> changing{0};  // creations and deletions under way
    std::shared_mutex mutex;       // guards what follows
    Index names;
    bool listed = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
  };
  // Where a path leads: its folder and its last component there, or, under
  // a folder that does not exist, the host path as spelled.
  struct Place {
    Folder* folder = nullptr;
    std::string name;
    std::filesystem::path host;  // only without a folder
  };
  // A creation or deletion under way in `folder`, until it is noted: from
  // the start, or from Begin.
  class Changing {
   public:
    explicit Changing(Folder& folder, bool begun = true) : folder_(folder) {
      if (begun) Begin();
    }
    ~Changing() { End(); }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;
    void Begin() {
      if (!on_) folder_.changing.fetch_add(1);
      on_ = true;
    }
    void End() {
      if (on_) folder_.changing.fetch_sub(1);
      on_ = false;
    }

   private:
    Folder& folder_;
    bool on_ = false;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  // Those marked "held" are called with the folder's lock held, those
  // that change it held alone; the others take the locks they need.
  Result<Place> Locate(const DosPath& path);
  // The folder a host folder path names, opened below `parent` as `name`;
  // nullptr when it is not an existing folder.
  Folder* OpenFolder(const std::string& host, int parent, const std::string& name);
  void List(Folder& folder);  // held alone
  void EnsureListed(Folder& folder);
  // Reads the listing again when the folder changed since; true if it did.
  bool Refresh(Folder& folder);  // held alone
  // Applies `op` (a system call on a name in the folder, -1 with errno on
  // failure) to the entry `name` resolves to: the exact spelling, else the
  // first listed case variant. -1 with errno ENOENT when there is none.
  template <typename Op>
  int Apply(Folder& folder, const std::string& name, std::string& used, Op op);
  // The index of files this process made or removed; `ours` when this
  // process changed the folder, so that its new modification time is known.
  void Note(Folder& folder, const std::string& name, bool ours);  // held alone
  // The same for an entry found, taking the lock.
  void NoteFound(Folder& folder, const std::string& name);
  // The spelling of the entry `name` resolves to in `folder`, with its lstat,
  // or none when there is no such entry.
  std::optional<std::string> Entry(Folder& folder, const std::string& name, struct stat& st);
  void Forget(Folder& folder, const std::string& name, bool ours);                  // held alone
  static bool Listed(const Folder& folder, const std::string& name);                // held
  static const std::string* FirstListed(const Folder& folder, const std::string& name);  // held

  // Steps reach the drive from several threads; the recorder sees one call
  // at a time.
  void Record(const DosPath& path, Access access) {
    if (!recorder_) return;
    std::lock_guard lock(recorderMutex_);
    recorder_(path, access);
  }

  std::filesystem::path root_;
  Recorder recorder_;
  std::mutex recorderMutex_;
  // Guards the two maps, never taken after a folder's lock; a Folder stays
  // in place until DropReplacedFolders.
  std::shared_mutex mutex_;
  std::map<std::string, Folder, std::less<>> folders_;  // by host folder path
  // Folder literals resolved during the current step.
  std::unordered_map<std::string, Folder*, Hash, std::equal_to<>> literals_;
};

}  // namespace kvl::platform
