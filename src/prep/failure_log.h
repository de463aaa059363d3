// What a step with the skip rule passes over but must not hide: output that
// did not reach the disk, a name from the data that cannot be a file name.
// A missing folder is left to the form, which names the folders once.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/files.h"
#include "platform/drive.h"
#include "platform/status.h"
#include "prep/step.h"

namespace kvl::prep {

class FailureLog {
 public:
  explicit FailureLog(platform::Drive& drive) : drive_(&drive) {}
  // The log of one entity's work on a pool thread: it keeps each failure
  // with its folder for the step's log, which takes them in list order.
  FailureLog() = default;

  // Notes a failed `status` of a file in `folder` (a folder of
  // formats/files.h), unless that folder is missing.
  void Note(const platform::Status& status, std::string_view folder = formats::files::kDataFolder);
  // Notes what the entity's log `kept` holds, in its order, and empties it.
  void Take(FailureLog& kept);

  bool empty() const { return lines_.empty() && kept_.empty(); }
  int count() const { return static_cast<int>(lines_.size()); }
  // The first failure noted; empty when none.
  std::string_view first() const { return lines_.empty() ? std::string_view() : std::string_view(lines_.front()); }

  // One message box holding every failure, one or more lines each, then
  // `undone` (what the step left undone, where that is not plain) when
  // given. Nothing is cut: every front end shows every line.
  void Report(platform::Host& host, std::string_view undone = {}) const;
  void Report(StepContext& context, std::string_view undone = {}) const { Report(context.host, undone); }

 private:
  bool FolderMissing(std::string_view folder);

  struct Kept {
    std::string why;
    std::string folder;
  };

  platform::Drive* drive_ = nullptr;  // none for an entity's log
  std::map<std::string, bool, std::less<>> missing_;
  std::vector<std::string> lines_;
  std::vector<Kept> kept_;
};

// After a step that passes over what fails: one message box naming the
// data folder, or those of `folders` in it (folders of formats/files.h), that
// do not exist. Otherwise a missing folder looks like a normal end with
// empty outputs.
void ReportMissingFolders(platform::Host& host, platform::Drive& drive, std::span<const std::string_view> folders);

}  // namespace kvl::prep
