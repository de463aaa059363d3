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

namespace {

// Splits at 0x5C bytes that begin a character; empty components (doubled
// separators) name the same folder and are dropped.
std::vector<std::string> SplitLiteral(std::string_view text) {
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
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

// ASCII letters only, and never the second byte of a double-byte character.
std::string Lower(std::string_view name) {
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

bool Lexists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

bool IsDirectory(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string CaseFolded(std::string_view name) { return Lower(name); }

std::string DosPath::Spelling() const {
  std::string out(literal);
  if (hasData) out += data;
  return DisplayName(out);
}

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
    if (b < 0x20 || b == '/' || b == 0x5C) return false;
  }
  return true;
}

Drive::Drive(fs::path driveC) : root_(std::move(driveC)) {}

fs::path Drive::DefaultDriveC(const std::optional<std::string>& option) {
  if (option && !option->empty()) return *option;
  if (const char* env = std::getenv("KVL_DRIVE_C"); env && *env) return env;
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / "kvl" / "drive_c";
}

namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// After this process's own change to a folder it still lists, its new
// modification time is the one the listing stands for.
template <typename Folder>
void Touched(const fs::path& path, Folder& folder) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && st.st_dev == folder.device && st.st_ino == folder.inode)
    folder.modified = st.st_mtim;
}

void ReadFolder(const fs::path& folder, std::unordered_map<std::string, std::vector<std::string>>& names) {
  names.clear();
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      names[Lower(name)].emplace_back(name);
    }
    ::closedir(dir);
  }
  for (auto& [key, list] : names) std::sort(list.begin(), list.end());
}

}  // namespace

Drive::Folder& Drive::FolderIndex(const fs::path& folder) {
  auto [it, inserted] = indexes_.try_emplace(folder.native());
  if (inserted) {
    Folder& f = it->second;
    // Examined before it is read: a change while reading shows as a change.
    struct stat st;
    f.seen = ::stat(folder.c_str(), &st) == 0;
    if (f.seen) {
      f.device = st.st_dev;
      f.inode = st.st_ino;
      f.modified = st.st_mtim;
    }
    ReadFolder(folder, f.names);
  }
  return it->second;
}

bool Drive::Refresh(const fs::path& folder, Folder& index) {
  struct stat st;
  const bool seen = ::stat(folder.c_str(), &st) == 0;
  if (seen == index.seen &&
      (!seen || (st.st_dev == index.device && st.st_ino == index.inode && SameTime(st.st_mtim, index.modified))))
    return false;
  index.seen = seen;
  if (seen) {
    index.device = st.st_dev;
    index.inode = st.st_ino;
    index.modified = st.st_mtim;
  }
  ReadFolder(folder, index.names);
  return true;
}

void Drive::DropReplacedFolders() {
  std::erase_if(indexes_, [](const auto& entry) {
    const Folder& f = entry.second;
    struct stat st;
    if (::stat(entry.first.c_str(), &st) != 0) return true;
    return !f.seen || st.st_dev != f.device || st.st_ino != f.inode;
  });
}

Result<fs::path> Drive::Resolve(const DosPath& path) {
  std::string_view literal = path.literal;
  if (literal.size() < 2 || (literal[0] != 'C' && literal[0] != 'c') || literal[1] != ':')
    return Status::Fail("ドライブ C: のパスではありません: " + path.Spelling());
  literal.remove_prefix(2);
  std::vector<std::string> parts = SplitLiteral(literal);
  for (const std::string& part : parts)
    if (part == "." || part == "..") return Status::Fail("使えないパスです: " + path.Spelling());
  if (path.hasData) {
    if (!IsSafeComponent(path.data)) return Status::Fail("ファイル名にできません: " + path.Spelling());
    parts.push_back(path.data);
  }

  fs::path current = root_;
  bool folderExists = true;
  for (const std::string& part : parts) {
    fs::path exact = current / part;
    // One lstat for a component spelled as it exists, the common case.
    if (folderExists && !Lexists(exact)) {
      Folder& folder = FolderIndex(current);
      const std::string key = Lower(part);
      auto match = [&]() -> const std::string* {
        auto it = folder.names.find(key);
        return it != folder.names.end() && !it->second.empty() ? &it->second.front() : nullptr;
      };
      const std::string* name = match();
      // Not listed, or listed and gone: another program may have changed the
      // folder since it was read.
      if ((!name || !Lexists(current / *name)) && Refresh(current, folder)) name = match();
      if (name) {
        exact = current / *name;
        folderExists = Lexists(exact);
      } else {
        folderExists = false;
      }
    }
    current = std::move(exact);
  }
  return current;
}

int Drive::OpenOrCreate(const fs::path& file, int flags, mode_t mode) {
  flags &= ~(O_CREAT | O_EXCL);
  const int fd = ::open(file.c_str(), flags);
  if (fd >= 0 || errno != ENOENT) {
    if (fd >= 0) Note(file, false);
    return fd;
  }
  // Made here, so the folder's change is this process's own.
  if (const int made = ::open(file.c_str(), flags | O_CREAT | O_EXCL, mode); made >= 0 || errno != EEXIST) {
    if (made >= 0) Note(file, true);
    return made;
  }
  // Made by another program meanwhile, or a link to a missing file.
  const int other = ::open(file.c_str(), flags | O_CREAT, mode);
  if (other >= 0) Note(file, false);
  return other;
}

void Drive::NoteCreated(const fs::path& file) { Note(file, true); }

void Drive::Note(const fs::path& file, bool ours) {
  auto it = indexes_.find(file.parent_path().native());
  if (it == indexes_.end()) return;
  Folder& folder = it->second;
  const std::string name = file.filename().native();
  auto& names = folder.names[Lower(name)];
  auto at = std::lower_bound(names.begin(), names.end(), name);
  if (at == names.end() || *at != name) names.insert(at, name);
  if (ours) Touched(file.parent_path(), folder);
}

void Drive::NoteDeleted(const fs::path& file) {
  auto it = indexes_.find(file.parent_path().native());
  if (it == indexes_.end()) return;
  const std::string name = file.filename().native();
  auto found = it->second.names.find(Lower(name));
  if (found != it->second.names.end()) {
    std::erase(found->second, name);
    if (found->second.empty()) it->second.names.erase(found);
  }
  Touched(file.parent_path(), it->second);
}

Status Drive::Delete(const DosPath& path) {
  auto host = Resolve(path);
  if (!host) return host.status();
  if (::unlink(host->c_str()) != 0) return Status::Fail("削除できませんでした: " + path.Spelling() + "（" + SystemReason(errno) + "）");
  NoteDeleted(*host);
  return Status::Ok();
}

bool Drive::Exists(const DosPath& path) {
  auto host = Resolve(path);
  return host && Lexists(*host);
}

bool Drive::FolderExists(const DosPath& path) {
  auto host = Resolve(path);
  return host && IsDirectory(*host);
}

}  // namespace kvl::platform
