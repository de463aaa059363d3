#include "prep/failure_log.h"

#include "formats/files.h"

namespace kvl::prep {

namespace files = formats::files;

namespace {
constexpr std::size_t kNamed = 5;
}

bool FailureLog::FolderMissing(std::string_view folder) {
  auto it = missing_.find(folder);
  if (it == missing_.end())
    it = missing_.emplace(std::string(folder), !drive_.FolderExists(platform::DosPath(folder))).first;
  return it->second;
}

void FailureLog::Note(const platform::Status& status, std::string_view folder) {
  if (status.ok() || FolderMissing(folder)) return;
  ++count_;
  if (first_.size() < kNamed) first_.push_back(status.why());
}

void FailureLog::Report(platform::Host& host) const {
  if (count_ == 0) return;
  std::string text = "処理できなかったファイルがあります (" + std::to_string(count_) + " 件):";
  for (const std::string& why : first_) text += "\n" + why;
  if (static_cast<std::size_t>(count_) > first_.size()) text += "\n...";
  host.MessageBox(text);
}

void ReportMissingFolders(platform::Host& host, platform::Drive& drive, std::span<const std::string_view> folders) {
  using formats::files::kDataFolder;
  std::string missing;
  if (!drive.FolderExists(platform::DosPath(kDataFolder))) {
    missing = std::string(kDataFolder);
  } else {
    for (std::string_view folder : folders) {
      // Named without the closing separator.
      if (folder.ends_with('\\')) folder.remove_suffix(1);
      if (!drive.FolderExists(platform::DosPath(folder)))
        missing += (missing.empty() ? "" : ", ") + std::string(folder);
    }
  }
  if (!missing.empty()) host.MessageBox("フォルダがありません: " + missing);
}

}  // namespace kvl::prep
