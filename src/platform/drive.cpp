#include "platform/drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/messages.h"
#include "platform/sjis.h"

namespace kvl::platform {

namespace fs = std::filesystem;

// Only ASCII letters outside double-byte characters are folded. A trail byte may have the value of
// a letter, as in 0x83 0x41, and changing it would make another character.
std::string FoldCase(std::string_view name) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(b)) {
      ++i;
    } else if (b >= 'A' && b <= 'Z') {
      out[i] = static_cast<char>(b - 'A' + 'a');
    }
  }
  return out;
}

namespace {

// Splits at 0x5C bytes that begin a character; empty components (doubled
// separators) name the same folder and are dropped.
std::vector<std::string> SplitLiteral(std::string_view text) {
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A trail byte may be 0x5C, as in 0x95 0x5C, and must not split the name, so both bytes are
    // copied at once.
    if (IsLeadByte(b) && i + 1 < text.size()) {
      current.push_back(text[i]);
      current.push_back(text[++i]);
    } else if (b == 0x5C) {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(text[i]);
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}


// Does not follow links, so a link to a missing file counts as present.
bool Lexists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

bool IsDirectory(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string DosPath::Spelling() const {
  std::string out(literal);
  if (hasData) out += data;
  return DisplayName(out);
}

// Decides whether a name can be one component on the host, which splits at every '/' byte, even
// one in trail position. A 0x5C is refused only where it begins a character; as a trail byte it is
// part of the name.
bool IsSafeComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(b) && i + 1 < name.size()) {
      const auto trail = static_cast<unsigned char>(name[i + 1]);
      if (trail < 0x20 || trail == '/') return false;
      ++i;
      continue;
    }
    // A '"' cannot be written into the identifier lists: they would list
    // another name than the file's.
    if (b < 0x20 || b == '/' || b == 0x5C || b == '"') return false;
  }
  return true;
}

Drive::Drive(fs::path driveC) : root_(std::move(driveC)) {}
Drive::~Drive() = default;

Drive::Folder::~Folder() {
  if (fd >= 0) ::close(fd);
}

fs::path Drive::DefaultDriveC(const std::optional<std::string>& option) {
  if (option && !option->empty()) return *option;
  if (const char* env = std::getenv("KVL_DRIVE_C"); env && *env) return env;
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / "kvl" / "drive_c";
}

namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Where the last component of a literal lies, and whether any component is
// "." or "..".
struct LiteralShape {
  std::size_t lastStart = std::string_view::npos;
  std::size_t lastEnd = 0;
  bool dots = false;
};

// Must split by the same rule as SplitLiteral. For "\A\B.DAT" the last component runs from 3 to 8,
// which leaves "\A\" as the folder text. Empty components are passed over, so "\A\" ends in "A".
LiteralShape ShapeOf(std::string_view text) {
  LiteralShape shape;
  std::size_t start = 0;
  auto end = [&](std::size_t at) {
    if (at > start) {
      const std::string_view part = text.substr(start, at - start);
      if (part == "." || part == "..") shape.dots = true;
      shape.lastStart = start;
      shape.lastEnd = at;
    }
    start = at + 1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(b) && i + 1 < text.size()) {
      ++i;
    } else if (b == 0x5C) {
      end(i);
    }
  }
  end(text.size());
  return shape;
}

}  // namespace

bool Drive::Listed(const Folder& folder, const std::string& name) {
  auto it = folder.names.find(FoldCase(name));
  if (it == folder.names.end()) return false;
  return it->second.first == name || std::binary_search(it->second.more.begin(), it->second.more.end(), name);
}

// The pointer leads into the listing and is good only until the listing changes.
const std::string* Drive::FirstListed(const Folder& folder, const std::string& name) {
  auto it = folder.names.find(FoldCase(name));
  return it == folder.names.end() ? nullptr : &it->second.first;
}

namespace {

// Keeps the smallest spelling in `first` and the others in `more`, sorted and without duplicates,
// as the binary search in Listed needs. "b.dat" followed by "B.DAT" ends with "B.DAT" first, so
// the choice of a variant does not depend on the order readdir gives.
template <typename Index>
void Insert(Index& names, std::string key, const std::string& name) {
  auto [it, inserted] = names.try_emplace(std::move(key));
  auto& entry = it->second;
  if (inserted) {
    entry.first = name;
    return;
  }
  if (entry.first == name) return;
  if (name < entry.first) {
    std::swap(entry.first, entry.more.emplace_back(name));
  } else {
    entry.more.push_back(name);
  }
  std::sort(entry.more.begin(), entry.more.end());
  entry.more.erase(std::unique(entry.more.begin(), entry.more.end()), entry.more.end());
}

}  // namespace

void Drive::List(Folder& folder) {
  if (folder.listed) return;
  // Set before anything can fail: a folder that cannot be read keeps an empty listing and is not
  // tried again on each call. Exact spellings still work there.
  folder.listed = true;
  // Examined before it is read: a change while reading shows as a change.
  struct stat st;
  if (::fstat(folder.fd, &st) == 0) folder.modified = st.st_mtim;
  folder.names.clear();
  // The folder's own descriptor is opened with O_PATH and cannot be read, so a second one is
  // opened through it.
  const int fd = ::openat(folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    Insert(folder.names, FoldCase(name), name);
  }
  ::closedir(dir);
}

bool Drive::Refresh(Folder& folder) {
  struct stat st;
  if (::fstat(folder.fd, &st) == 0 && SameTime(st.st_mtim, folder.modified)) return false;
  // A change of this process under way notes itself and the folder's new
  // time when it is done: the time may be its own.
  if (folder.changing.load() > 0) return false;
  folder.listed = false;
  List(folder);
  return true;
}

// `ours` says that this process changed the folder. Otherwise the recorded time is left alone, so
// that a later Refresh still notices what another program did. A folder not yet listed needs no
// entry, as List will read it.
void Drive::Note(Folder& folder, const std::string& name, bool ours) {
  if (!folder.listed) return;
  if (!Listed(folder, name)) Insert(folder.names, FoldCase(name), name);
  // After this process's own change its new modification time is the one
  // the listing stands for.
  struct stat st;
  if (ours && ::fstat(folder.fd, &st) == 0) folder.modified = st.st_mtim;
}

void Drive::Forget(Folder& folder, const std::string& name, bool ours) {
  if (!folder.listed) return;
  auto it = folder.names.find(FoldCase(name));
  if (it != folder.names.end()) {
    Names& entry = it->second;
    if (entry.first == name) {
      if (entry.more.empty()) {
        folder.names.erase(it);
      } else {
        // `more` is sorted, so its front is the smallest spelling left.
        entry.first = std::move(entry.more.front());
        entry.more.erase(entry.more.begin());
      }
    } else {
      std::erase(entry.more, name);
    }
  }
  struct stat st;
  if (ours && ::fstat(folder.fd, &st) == 0) folder.modified = st.st_mtim;
}

// The exact spelling is always tried first, listed or not: a file copied in
// within the same tick of the folder's clock as the listing is still found.
// A case variant is taken from a listing shown current; the folder is listed
// only when one is wanted, so a step that finds every file under its own
// spelling never lists a folder of many files. The calls of `op` run outside
// the lock.
template <typename Op>
int Drive::Apply(Folder& folder, const std::string& name, std::string& used, Op op) {
  used = name;
  int r = op(name);
  if (r >= 0 || errno != ENOENT) return r;
  EnsureListed(folder);
  int error = ENOENT;
  {
    std::unique_lock lock(folder.mutex);
    Forget(folder, name, false);
    bool refreshed = false;
    for (;;) {
      if (const std::string* variant = FirstListed(folder, name)) {
        const std::string other = *variant;
        lock.unlock();
        r = op(other);
        error = r >= 0 ? 0 : errno;
        lock.lock();
        if (r >= 0 || error != ENOENT) {
          if (r >= 0) used = other;
          break;
        }
        Forget(folder, other, false);  // listed and gone
        continue;
      }
      // Nothing (more) listed: another program may have changed the folder.
      if (refreshed || !Refresh(folder)) {
        used = name;
        error = ENOENT;
        r = -1;
        break;
      }
      refreshed = true;
    }
  }
  errno = error;
  return r;
}

void Drive::EnsureListed(Folder& folder) {
  {
    std::shared_lock lock(folder.mutex);
    if (folder.listed) return;
  }
  std::lock_guard lock(folder.mutex);
  List(folder);
}

Drive::Folder* Drive::OpenFolder(const std::string& host, int parent, const std::string& name) {
  {
    std::shared_lock lock(mutex_);
    if (auto it = folders_.find(host); it != folders_.end()) return &it->second;
  }
  // O_PATH: a folder that may be searched but not read still serves.
  const int fd = ::openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::lock_guard lock(mutex_);
  auto [it, added] = folders_.try_emplace(host);
  Folder& folder = it->second;
  if (!added) {
    ::close(fd);  // opened by another thread meanwhile
    return &folder;
  }
  folder.fd = fd;
  folder.host = host;
  folder.device = st.st_dev;
  folder.inode = st.st_ino;
  folder.modified = st.st_mtim;
  return &folder;
}

void Drive::DropReplacedFolders() {
  std::lock_guard lock(mutex_);
  literals_.clear();
  std::erase_if(folders_, [](const auto& entry) {
    const Folder& f = entry.second;
    struct stat st;
    if (::stat(f.host.c_str(), &st) != 0) return true;
    return st.st_dev != f.device || st.st_ino != f.inode;
  });
}

Result<Drive::Place> Drive::Locate(const DosPath& path) {
  std::string_view literal = path.literal;
  if (literal.size() < 2 || (literal[0] != 'C' && literal[0] != 'c') || literal[1] != ':')
    return Status::Fail("ドライブ C: のパスではありません: " + path.Spelling());
  literal.remove_prefix(2);
  const LiteralShape shape = ShapeOf(literal);
  if (shape.dots) return Status::Fail("使えないパスです: " + path.Spelling());
  Place place;
  std::string_view folderText = literal;
  if (path.hasData) {
    if (!IsSafeComponent(path.data)) return Status::Fail("ファイル名にできません: " + path.Spelling());
    place.name = path.data;
  } else if (shape.lastStart == std::string_view::npos) {
    place.host = root_;  // drive C: itself
    return place;
  } else {
    place.name = literal.substr(shape.lastStart, shape.lastEnd - shape.lastStart);
    folderText = literal.substr(0, shape.lastStart);
  }

  {
    std::shared_lock lock(mutex_);
    if (auto it = literals_.find(folderText); it != literals_.end()) {
      place.folder = it->second;
      return place;
    }
  }
  // Each component by its exact spelling when it exists, else its first
  // case variant, missing ones as spelled.
  Folder* folder = OpenFolder(root_.native(), AT_FDCWD, root_.native());
  fs::path host = root_;
  for (const std::string& part : SplitLiteral(folderText)) {
    if (!folder) {
      host /= part;
      continue;
    }
    std::string used;
    struct stat st;
    const int found =
        Apply(*folder, part, used, [&](const std::string& n) { return ::fstatat(folder->fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW); });
    if (found == 0) NoteFound(*folder, used);
    host = fs::path(folder->host) / used;
    folder = OpenFolder(host.native(), folder->fd, used);
  }
  if (folder) {
    std::lock_guard lock(mutex_);
    literals_.emplace(std::string(folderText), folder);
  } else {
    place.host = host / place.name;
  }
  place.folder = folder;
  return place;
}

Result<fs::path> Drive::Resolve(const DosPath& path) {
  Record(path, Access::kLook);
  auto place = Locate(path);
  if (!place) return place.status();
  if (!place->folder) return place->host;
  Folder& folder = *place->folder;
  std::string used;
  struct stat st;
  if (Apply(folder, place->name, used, [&](const std::string& n) {
        return ::fstatat(folder.fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW);
      }) == 0)
    NoteFound(folder, used);
  return fs::path(folder.host) / used;
}

Result<Drive::Opened> Drive::OpenExisting(const DosPath& path, int flags) {
  Record(path, (flags & O_ACCMODE) == O_RDONLY ? Access::kRead : Access::kWrite);
  flags &= ~(O_CREAT | O_EXCL);
  auto place = Locate(path);
  if (!place) return place.status();
  Opened opened;
  if (!place->folder) {
    opened.fd = ::open(place->host.c_str(), flags);
    opened.error = opened.fd < 0 ? errno : 0;
    return opened;
  }
  Folder& folder = *place->folder;
  std::string used;
  opened.fd = Apply(folder, place->name, used, [&](const std::string& n) { return ::openat(folder.fd, n.c_str(), flags); });
  opened.error = opened.fd < 0 ? errno : 0;
  if (opened.fd >= 0) NoteFound(folder, used);
  return opened;
}

Result<Drive::Opened> Drive::OpenOrCreate(const DosPath& path, int flags, mode_t mode) {
  // A creation is a write, whatever the open's own mode.
  Record(path, Access::kWrite);
  flags &= ~(O_CREAT | O_EXCL);
  auto place = Locate(path);
  if (!place) return place.status();
  Opened opened;
  if (!place->folder) {
    // Under a folder that does not exist: the creation fails as it would.
    opened.fd = ::open(place->host.c_str(), flags | O_CREAT | O_NOFOLLOW, mode);
    opened.error = opened.fd < 0 ? errno : 0;
    return opened;
  }
  Folder& folder = *place->folder;
  const std::string& name = place->name;
  // Creations run side by side, outside the folder's lock; each counts as
  // under way until it is noted.
  auto create = [&] {
    const Changing changing(folder);
    // Made here, so the folder's change is this process's own.
    opened.fd = ::openat(folder.fd, name.c_str(), flags | O_CREAT | O_EXCL, mode);
    if (opened.fd >= 0) {
      opened.created = true;
      std::lock_guard lock(folder.mutex);
      Note(folder, name, true);
      return;
    }
    if (errno != EEXIST) {
      opened.error = errno;
      return;
    }
    // Made by another program meanwhile, or a link: a file is never created
    // through a link, which could lead out of the data folder. One that
    // leads to an existing file serves a caller that follows links.
    opened.fd = ::openat(folder.fd, name.c_str(), flags | O_CREAT | O_NOFOLLOW, mode);
    if (opened.fd < 0 && errno == ELOOP && (flags & O_NOFOLLOW) == 0) {
      opened.fd = ::openat(folder.fd, name.c_str(), flags);
      if (opened.fd < 0 && errno == ENOENT) errno = ELOOP;
    }
    opened.error = opened.fd < 0 ? errno : 0;
    if (opened.fd >= 0) NoteFound(folder, name);
  };
  // Nothing of the name listed, in a listing shown current: a new file. An
  // existing one of the exact spelling shows as EEXIST.
  EnsureListed(folder);
  bool listed;
  {
    std::shared_lock lock(folder.mutex);
    listed = FirstListed(folder, name) != nullptr;
  }
  if (!listed) {
    bool unlisted;
    {
      std::lock_guard lock(folder.mutex);
      unlisted = !FirstListed(folder, name) && (!Refresh(folder) || !FirstListed(folder, name));
    }
    if (unlisted) {
      create();
      return opened;
    }
  }
  std::string used;
  opened.fd = Apply(folder, name, used, [&](const std::string& n) { return ::openat(folder.fd, n.c_str(), flags); });
  if (opened.fd >= 0) {
    NoteFound(folder, used);
    return opened;
  }
  if (errno != ENOENT) {
    opened.error = errno;
    return opened;
  }
  create();
  return opened;
}

void Drive::NoteFound(Folder& folder, const std::string& name) {
  {
    std::shared_lock lock(folder.mutex);
    if (!folder.listed || Listed(folder, name)) return;
  }
  std::lock_guard lock(folder.mutex);
  Note(folder, name, false);
}

void Drive::NoteCreated(const fs::path& file) {
  std::shared_lock lock(mutex_);
  if (auto it = folders_.find(file.parent_path().native()); it != folders_.end()) {
    std::lock_guard folderLock(it->second.mutex);
    Note(it->second, file.filename().native(), true);
  }
}

void Drive::NoteDeleted(const fs::path& file) {
  std::shared_lock lock(mutex_);
  if (auto it = folders_.find(file.parent_path().native()); it != folders_.end()) {
    std::lock_guard folderLock(it->second.mutex);
    Forget(it->second, file.filename().native(), true);
  }
}

Status Drive::Delete(const DosPath& path) {
  Record(path, Access::kDelete);
  auto place = Locate(path);
  if (!place) return place.status();
  auto failed = [&](int error) {
    return Status::Fail("削除できませんでした: " + path.Spelling() + "（" + SystemReason(error) + "）");
  };
  if (!place->folder) {
    if (::unlink(place->host.c_str()) != 0) return failed(errno);
    return Status::Ok();
  }
  Folder& folder = *place->folder;
  std::string used;
  // Under way from the unlink that goes through to its note.
  Changing changing(folder, false);
  if (Apply(folder, place->name, used, [&](const std::string& n) {
        changing.Begin();
        const int r = ::unlinkat(folder.fd, n.c_str(), 0);
        if (r != 0) changing.End();
        return r;
      }) != 0)
    return failed(errno);
  std::lock_guard lock(folder.mutex);
  Forget(folder, used, true);
  return Status::Ok();
}

std::optional<std::string> Drive::Entry(Folder& folder, const std::string& name, struct stat& st) {
  std::string used;
  if (Apply(folder, name, used, [&](const std::string& n) {
        return ::fstatat(folder.fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW);
      }) != 0)
    return std::nullopt;
  NoteFound(folder, used);
  return used;
}

bool Drive::Exists(const DosPath& path) {
  Record(path, Access::kLook);
  auto place = Locate(path);
  if (!place) return false;
  if (!place->folder) return Lexists(place->host);
  struct stat st;
  return Entry(*place->folder, place->name, st).has_value();
}

bool Drive::FolderExists(const DosPath& path) {
  Record(path, Access::kLook);
  auto place = Locate(path);
  if (!place) return false;
  if (!place->folder) return IsDirectory(place->host);
  struct stat st;
  const auto used = Entry(*place->folder, place->name, st);
  // The entry may be a link to a folder.
  return used && ::fstatat(place->folder->fd, used->c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace kvl::platform
