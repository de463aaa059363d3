#include "platform/drive.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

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

std::string DosPath::Spelling() const {
  std::string out(literal);
  if (hasData) out += data;
  return ToDisplay(out);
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

Drive::Index& Drive::FolderIndex(const fs::path& folder) {
  auto [it, inserted] = indexes_.try_emplace(folder.native());
  if (inserted) {
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        it->second[Lower(name)].emplace_back(name);
      }
      ::closedir(dir);
    }
    for (auto& [key, names] : it->second) std::sort(names.begin(), names.end());
  }
  return it->second;
}

Result<fs::path> Drive::Resolve(const DosPath& path) {
  std::string_view literal = path.literal;
  if (literal.size() < 2 || (literal[0] != 'C' && literal[0] != 'c') || literal[1] != ':')
    return Status::Fail("not a path on drive C: " + path.Spelling());
  literal.remove_prefix(2);
  std::vector<std::string> parts = SplitLiteral(literal);
  for (const std::string& part : parts)
    if (part == "." || part == "..") return Status::Fail("unusable path: " + path.Spelling());
  if (path.hasData) {
    if (!IsSafeComponent(path.data)) return Status::Fail("unusable file name: " + path.Spelling());
    parts.push_back(path.data);
  }

  fs::path current = root_;
  bool folderExists = true;
  for (const std::string& part : parts) {
    fs::path exact = current / part;
    // One lstat for a component spelled as it exists, the common case.
    if (folderExists && !Lexists(exact)) {
      const Index& index = FolderIndex(current);
      if (auto it = index.find(Lower(part)); it != index.end() && !it->second.empty()) {
        exact = current / it->second.front();
        folderExists = Lexists(exact);
      } else {
        folderExists = false;
      }
    }
    current = std::move(exact);
  }
  return current;
}

void Drive::NoteCreated(const fs::path& file) {
  auto it = indexes_.find(file.parent_path().native());
  if (it == indexes_.end()) return;
  const std::string name = file.filename().native();
  auto& names = it->second[Lower(name)];
  auto at = std::lower_bound(names.begin(), names.end(), name);
  if (at == names.end() || *at != name) names.insert(at, name);
}

void Drive::NoteDeleted(const fs::path& file) {
  auto it = indexes_.find(file.parent_path().native());
  if (it == indexes_.end()) return;
  const std::string name = file.filename().native();
  auto found = it->second.find(Lower(name));
  if (found == it->second.end()) return;
  std::erase(found->second, name);
  if (found->second.empty()) it->second.erase(found);
}

Status Drive::Delete(const DosPath& path) {
  auto host = Resolve(path);
  if (!host) return host.status();
  if (::unlink(host->c_str()) != 0) return Status::Fail("cannot delete " + path.Spelling() + ": " + std::strerror(errno));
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
