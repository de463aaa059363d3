/*
 * Turns failed statuses into the lines of one message box, leaving out failures whose folder does
 * not exist. A log without a drive cannot ask about folders, so it keeps a failure together with
 * its folder until Take hands it to a log that can. Report shows only the lines, so what a log
 * still keeps does not appear there.
 */
#include "prep/failure_log.h"

#include "formats/files.h"

namespace kvl::prep {

namespace files = formats::files;

// The drive is asked once per folder and the answer kept, so a folder created later still counts
// as missing in this log.
bool FailureLog::FolderMissing(std::string_view folder) {
  auto it = missing_.find(folder);
  if (it == missing_.end())
    it = missing_.emplace(std::string(folder), !drive_->FolderExists(platform::DosPath(folder))).first;
  return it->second;
}

void FailureLog::Note(const platform::Status& status, std::string_view folder) {
  if (status.ok()) return;
  if (drive_ == nullptr) {
    kept_.push_back({status.why(), std::string(folder)});
    return;
  }
  if (FolderMissing(folder)) return;
  lines_.push_back(status.why());
}

void FailureLog::Take(FailureLog& kept) {
  for (Kept& k : kept.kept_) {
    if (drive_ == nullptr) {
      kept_.push_back(std::move(k));
    } else if (!FolderMissing(k.folder)) {
      lines_.push_back(std::move(k.why));
    }
  }
  // The texts were moved out above; emptying the list lets a second Take add nothing.
  kept.kept_.clear();
}

void FailureLog::Report(platform::Host& host, std::string_view undone) const {
  if (lines_.empty()) return;
  std::string text;
  for (const std::string& why : lines_) text += (text.empty() ? "" : "\n") + why;
  if (!undone.empty()) text += "\n" + std::string(undone);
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
