#include "category/horse_files.h"

#include "formats/ex_record.h"
#include "formats/files.h"
#include "platform/messages.h"
#include "platform/record_file.h"
#include "platform/text_file.h"

namespace kvl::category {

namespace files = formats::files;

void HorseFiles::Note(std::string line) { lines_.push_back(std::move(line)); }

std::optional<std::string> HorseFiles::Read(std::string_view horseId) {
  const std::string name = files::ExFileName(horseId);
  if (!platform::IsSafeComponent(name)) {
    Note(platform::UnusableName(horseId));
    return std::nullopt;
  }
  const auto [at, inserted] = seen_.try_emplace(platform::FoldCase(horseId), horseId);
  if (!inserted && at->second != horseId) {
    Note(platform::SameFileName(horseId, at->second));
    return std::nullopt;
  }
  const platform::DosPath path(folder_, name);
  // A file larger than a table may take (a sparse one) is this horse's
  // failure, not the step's.
  auto bytes = platform::ReadWholeRecords(drive_, path, formats::ex::kLength, formats::ex::kLength);
  if (bytes) return std::move(*bytes);
  // A missing folder is named once by the form, not once per horse.
  if (!folderChecked_) {
    folderMissing_ = !drive_.FolderExists(platform::DosPath(folder_));
    folderChecked_ = true;
  }
  if (folderMissing_) return std::nullopt;
  if (!drive_.Exists(path)) {
    auto created = platform::RecordFile::Open(drive_, path, formats::ex::kLength);
    if (created) {
      (void)created->Close();
      return std::string();
    }
    Note(created.why());
    return std::nullopt;
  }
  Note(bytes.why());
  return std::nullopt;
}

void HorseFiles::Report(platform::Host& host) const {
  if (lines_.empty()) return;
  // Every horse, however many: the front end decides how to show them.
  std::string text = "読めなかった馬があります (" + std::to_string(lines_.size()) + " 頭):";
  for (const std::string& line : lines_) text += "\n" + line;
  host.MessageBox(text);
}

}  // namespace kvl::category
