/*
 * Gathers file failures while a step runs and shows them in one message box at the end. Failures
 * in a folder that does not exist are left out, as naming such folders is a separate check.
 */
#include "conversion/failure_log.h"

namespace kvl::conversion {

namespace {
constexpr std::size_t kNamed = 5;
}

bool FailureLog::FolderMissing(std::string_view folder) {
  auto it = missing_.find(folder);
  // The drive is asked once per folder and the answer kept, so a folder created later still counts
  // as missing in this log.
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
  // With 7 failures the box gives the count 7, five reasons and then the dots.
  if (static_cast<std::size_t>(count_) > first_.size()) text += "\n...";
  host.MessageBox(text);
}

void ReportMissingFolders(platform::Host& host, platform::Drive& drive, std::span<const std::string> subfolders) {
  std::string missing;
  if (!drive.FolderExists(platform::DosPath(kDataFolder))) {
    missing = std::string(kDataFolder);
  } else {
    for (const std::string& folder : subfolders) {
      const std::string path = std::string(kDataFolder) + folder;
      if (!drive.FolderExists(platform::DosPath(path))) missing += (missing.empty() ? "" : ", ") + path;
    }
  }
  if (!missing.empty()) host.MessageBox("フォルダがありません: " + missing);
}

}  // namespace kvl::conversion
