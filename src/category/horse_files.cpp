/*
 * Turns horse ids into record files, reads or searches them, and gathers the failures into one
 * message box. Each horse goes through Claim, then ReadWhole or Find, then Settle. Claim and
 * Settle change the state shared between horses (ids seen, folder check, lines), while the two
 * reads write only to the horse they are given.
 */
#include "category/horse_files.h"

#include "formats/ex_record.h"
#include "formats/files.h"
#include "platform/messages.h"
#include "platform/record_file.h"
#include "platform/text_file.h"

namespace kvl::category {

namespace files = formats::files;
namespace ex = formats::ex;

void HorseFiles::Note(std::string line) { lines_.push_back(std::move(line)); }

void HorseFiles::Claim(std::string_view horseId, Horse& horse) {
  const std::string name = files::ExFileName(horseId);
  if (!platform::IsSafeComponent(name)) {
    horse.passedOver = platform::UnusableName(horseId);
    return;
  }
  // Ids differing only in case, such as "ab1" and "AB1", fold to one key, so the second is passed
  // over. An identical id goes on with again set, letting the caller delay its read until the
  // first is settled.
  const auto [at, inserted] = seen_.try_emplace(platform::FoldCase(horseId), horseId);
  if (!inserted && at->second != horseId) {
    horse.passedOver = platform::SameFileName(horseId, at->second);
    return;
  }
  horse.again = !inserted;
  horse.path.emplace(folder_, name);
}

// A file larger than a table may take (a sparse one) is this horse's
// failure, not the step's.
void HorseFiles::ReadWhole(Horse& horse) const {
  if (!horse.path) return;
  auto bytes = platform::ReadWholeRecords(drive_, *horse.path, ex::kLength, ex::kLength);
  horse.read = bytes.status();
  if (bytes) horse.bytes = std::move(*bytes);
}

void HorseFiles::Find(Horse& horse, const std::function<bool(std::string_view record)>& wanted) const {
  if (!horse.path) return;
  auto found = platform::FindRecord(drive_, *horse.path, ex::kLength, ex::kLength, wanted);
  horse.read = found.status();
  // False for no match and for a failed search alike; read tells them apart.
  horse.found = found && *found;
}

bool HorseFiles::Settle(Horse& horse) {
  // Must come first: a horse passed over has no path to dereference below.
  if (horse.passedOver) {
    Note(std::move(*horse.passedOver));
    return false;
  }
  if (horse.read) return true;
  // A missing folder is named once by the form, not once per horse.
  if (!folderChecked_) {
    folderMissing_ = !drive_.FolderExists(platform::DosPath(folder_));
    folderChecked_ = true;
  }
  if (folderMissing_) return false;
  // With the folder present, an absent file that can be opened here counts as a horse without
  // records, though read keeps its failure.
  if (!drive_.Exists(*horse.path)) {
    auto created = platform::RecordFile::Open(drive_, *horse.path, ex::kLength);
    if (created) {
      (void)created->Close();
      horse.bytes.clear();
      horse.found = false;
      return true;
    }
    Note(created.why());
    return false;
  }
  Note(horse.read.why());
  return false;
}

void HorseFiles::Report(platform::Host& host) const {
  if (lines_.empty()) return;
  // Every horse, however many: the front end decides how to show them.
  std::string text = "読めなかった馬があります (" + std::to_string(lines_.size()) + " 頭):";
  for (const std::string& line : lines_) text += "\n" + line;
  host.MessageBox(text);
}

}  // namespace kvl::category
