// The expanded files of the horses a step of the category form walks. An id
// that cannot name a file, a later case variant of an id already met (it
// names the same file) and a file that cannot be read or is larger than a
// table may take are passed over, never standing in for another horse, and
// named in one message box at the end. The same id listed again is no
// variant: its file is read again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/drive.h"
#include "platform/forms.h"

namespace kvl::category {

class HorseFiles {
 public:
  // `folder`: the expanded files' folder as the step spells it.
  HorseFiles(platform::Drive& drive, std::string_view folder) : drive_(drive), folder_(folder) {}

  // The bytes of the horse's expanded file. A missing file is created empty,
  // as opening a record file does, and gives no bytes. nullopt when the
  // horse is passed over.
  std::optional<std::string> Read(std::string_view horseId);

  bool empty() const { return lines_.empty(); }
  // One message box naming every horse passed over.
  void Report(platform::Host& host) const;

 private:
  void Note(std::string line);

  platform::Drive& drive_;
  std::string folder_;
  // Case-folded id -> the first spelling met.
  std::unordered_map<std::string, std::string> seen_;
  std::vector<std::string> lines_;
  bool folderChecked_ = false, folderMissing_ = false;
};

}  // namespace kvl::category
