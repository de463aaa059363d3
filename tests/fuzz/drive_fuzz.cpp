// The drive resolver with names built from data, over a drive folder that
// holds the data folder (two case variants of one file, a folder, an empty
// folder written into) and a file beside it.
//
// Properties: a data name resolves exactly when it is one safe component;
// then it is one entry of its folder, matched without regard to ASCII case
// and never anything else. A file written under it is the only change to
// the whole drive folder, and deleting it restores the drive. A literal
// without '/' or NUL (the program's own literals hold neither) never
// resolves above the drive folder.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/drive.h"
#include "platform/sjis.h"
#include "platform/text_file.h"

namespace {

namespace fs = std::filesystem;
using kvl::platform::DosPath;
using kvl::platform::IsLeadByte;

struct Folder {
  std::string_view literal;
  const char* host;  // below the drive folder
};
constexpr Folder kFolders[] = {
    {"C:\\KVLQM7DPROJECT\\", "KVLQM7DPROJECT"},
    {"C:\\kvlqm7dproject\\option1n\\", "KVLQM7DPROJECT/OPTION1N"},
    {"C:\\KVLQM7DPROJECT\\SUB\\", "KVLQM7DPROJECT/Sub"},
    {"C:\\KVLQM7DPROJECT\\MISSING\\", "KVLQM7DPROJECT/MISSING"},
};
constexpr std::size_t kWritable = 1;

const fs::path& Root() {
  static const fs::path root = [] {
    const fs::path r = kvl::fuzz::Scratch() / "drive_c";
    fs::create_directories(r / "KVLQM7DPROJECT" / "Sub");
    fs::create_directories(r / "KVLQM7DPROJECT" / "OPTION1N");
    kvl::testing::WriteBytes(r / "KVLQM7DPROJECT" / "ABC.dat", "upper");
    kvl::testing::WriteBytes(r / "KVLQM7DPROJECT" / "abc.DAT", "lower");
    kvl::testing::WriteBytes(r / "outside.dat", "outside");
    return r;
  }();
  return root;
}

std::set<std::string> Listing() {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(Root()))
    out.insert(e.path().lexically_relative(Root()).native());
  return out;
}

// ASCII letters folded, the second byte of a double-byte character kept.
std::string Folded(std::string_view name) {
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

// One component on Windows and on Linux: not empty, "." or "..", no '/',
// no control byte, and no backslash that does not end a double-byte
// character.
bool OneComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (b < 0x20 || b == '/' || b == '"') return false;
    if (b == '\\') return false;
    if (IsLeadByte(b) && i + 1 < name.size()) {
      const auto trail = static_cast<unsigned char>(name[i + 1]);
      if (trail < 0x20 || trail == '/') return false;
      ++i;
    }
  }
  return true;
}

bool Below(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_normal().lexically_relative(root);
  if (relative.empty()) return false;
  for (const auto& part : relative)
    if (part == "..") return false;
  return true;
}

void CheckDataName(kvl::platform::Drive& drive, std::size_t folder, std::string_view name, bool write) {
  const DosPath path(kFolders[folder].literal, std::string(name));
  const auto host = drive.Resolve(path);
  const bool safe = OneComponent(name);
  KVL_CHECK(kvl::platform::IsSafeComponent(name) == safe);
  if (host.ok() != safe) {
    std::fprintf(stderr, "name [%s]: %s\n", kvl::fuzz::Escaped(name).c_str(), host.ok() ? "resolved" : "refused");
    kvl::fuzz::PropertyFailed("a data name resolves exactly when it is one component", __FILE__, __LINE__);
  }
  if (!host.ok()) {
    KVL_CHECK(!drive.Exists(path));
    return;
  }
  const fs::path expectedFolder = Root() / kFolders[folder].host;
  KVL_CHECK(host->parent_path() == expectedFolder);
  const std::string file = host->filename().native();
  KVL_CHECK(!file.empty() && file != "." && file != ".." && file.find('/') == std::string::npos &&
            file.find('\0') == std::string::npos);
  KVL_CHECK(Folded(file) == Folded(name));
  KVL_CHECK(Below(*host, Root()));

  if (!write || folder != kWritable || name.size() > 255) return;
  // The written folder starts empty: the file takes the name as spelled.
  const std::set<std::string> before = Listing();
  KVL_CHECK(file == name);
  KVL_CHECK(kvl::platform::WriteWholeFile(drive, path, name).ok());
  KVL_CHECK(drive.Exists(path));
  KVL_CHECK(kvl::testing::ReadBytes(*host) == name);
  std::set<std::string> after = Listing();
  KVL_CHECK(after.size() == before.size() + 1);
  KVL_CHECK(after.erase((fs::path(kFolders[folder].host) / file).native()) == 1);
  KVL_CHECK(after == before);
  KVL_CHECK(drive.Delete(path).ok());
  KVL_CHECK(!drive.Exists(path));
  KVL_CHECK(Listing() == before);
}

void CheckLiteral(kvl::platform::Drive& drive, std::string_view bytes) {
  std::string literal = "C:\\KVLQM7DPROJECT\\";
  for (const char c : bytes)
    if (c != '/' && c != '\0') literal.push_back(c);
  const auto host = drive.Resolve(DosPath(std::string_view(literal)));
  if (host.ok()) KVL_CHECK(Below(*host, Root()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kvl::platform::Drive drive(Root());
  FuzzedDataProvider in(data, size);
  const auto folder = in.ConsumeIntegralInRange<std::size_t>(0, std::size(kFolders));
  const bool write = in.ConsumeBool();
  const std::string name = in.ConsumeRemainingBytesAsString();
  if (folder == std::size(kFolders)) {
    CheckLiteral(drive, name);
  } else {
    CheckDataName(drive, folder, name, write);
  }
  return 0;
}
