/*
 * Reads a horse's expanded file whole, once its id is found to form a file name and not to be
 * another spelling of an earlier id. The first spellings are kept as long as the object lives, so
 * the outcome for an id depends on the order of calls. Failures gather as lines and a count for
 * one closing message box.
 */
#include "category/horse_files.h"

#include "formats/ex_record.h"
#include "formats/files.h"
#include "platform/messages.h"
#include "platform/record_file.h"
#include "platform/text_file.h"

namespace kvl::category {

namespace files = formats::files;

namespace {
// Lines a message box names before it counts the rest.
constexpr std::size_t kNamed = 20;
}  // namespace

void HorseFiles::Note(std::string line) {
  ++count_;
  if (lines_.size() < kNamed) lines_.push_back(std::move(line));
}

std::optional<std::string> HorseFiles::Read(std::string_view horseId) {
  const std::string name = files::ExFileName(horseId);
  if (!platform::IsSafeComponent(name)) {
    Note(platform::UnusableName(horseId));
    return std::nullopt;
  }
  // The spelling is claimed before the file is read, so after "ab1" an id "AB1" is refused even if
  // "ab1" could not be read.
  const auto [at, inserted] = seen_.try_emplace(platform::CaseFolded(horseId), horseId);
  if (!inserted && at->second != horseId) {
    Note(platform::SameFileName(horseId, at->second));
    return std::nullopt;
  }
  const platform::DosPath path(folder_, name);
  auto bytes = platform::ReadWholeFile(drive_, path);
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
      // Unlike nullopt, an empty string means the horse was read and has no records.
      return std::string();
    }
    Note(created.why());
    return std::nullopt;
  }
  Note(bytes.why());
  return std::nullopt;
}

void HorseFiles::Report(platform::Host& host) const {
  if (count_ == 0) return;
  std::string text = "読めなかった馬があります (" + std::to_string(count_) + " 頭):";
  for (const std::string& line : lines_) text += "\n" + line;
  // With 23 horses noted, 20 are named and the rest are given as 3.
  if (static_cast<std::size_t>(count_) > lines_.size())
    text += "\nほか " + std::to_string(count_ - static_cast<int>(lines_.size())) + " 頭";
  host.MessageBox(text);
}

}  // namespace kvl::category
