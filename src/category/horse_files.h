// The expanded files of the horses a step of the category form walks. An id
// that cannot name a file, a later case variant of an id already met (it
// names the same file) and a file that cannot be read or is larger than a
// table may take are passed over, never standing in for another horse, and
// named in one message box at the end. The same id listed again is no
// variant: its file is read again.
//
// A step walks its horses in three parts (see prep::EntityWork): each
// horse's claim to its file in list order, the reading on any thread, and
// at the horse's turn what the reading left.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/drive.h"
#include "platform/forms.h"
#include "platform/status.h"
#include "prep/step.h"
#include "prep/task_pool.h"

namespace kvl::category {

class HorseFiles {
 public:
  // One horse as a step walks it.
  struct Horse {
    std::optional<std::string> passedOver;  // why, when its id may not use its file
    std::optional<platform::DosPath> path;  // its file, when it may
    // Listed before: its file is read at its turn, once the earlier listing
    // has made a missing one.
    bool again = false;
    platform::Status read;                   // how the reading went
    std::string bytes;                       // what ReadWhole read
    bool found = false;                      // what Find found
  };

  // `folder`: the expanded files' folder as the step spells it.
  HorseFiles(platform::Drive& drive, std::string_view folder) : drive_(drive), folder_(folder) {}

  // In list order: whether the horse may read its file.
  void Claim(std::string_view horseId, Horse& horse);
  // For a claimed horse, on any thread but for one listed `again` (at its
  // turn then): its whole file, or whether one of its records is `wanted`,
  // the file read only as far as the first. A missing file is left to the
  // horse's turn.
  void ReadWhole(Horse& horse) const;
  void Find(Horse& horse, const std::function<bool(std::string_view record)>& wanted) const;
  // At the horse's turn: true when what the reading left stands for the
  // horse. A missing file is created empty then, as opening a record file
  // does, and holds no record; a horse passed over is noted.
  bool Settle(Horse& horse);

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

// Runs `steps` for horses 0 .. count - 1 on the step's pool, several horses
// to a worker's turn: a horse's work is short, and handing each over alone
// cost the calling thread a wake-up of a worker per horse. Prepare and finish
// still run in list order on the calling thread; the progress counts horses.
template <typename Horse>
void ForEachHorse(prep::StepContext& context, std::size_t count, const prep::EntityWork<Horse>& steps) {
  context.Total(count);
  prep::EntityWork<Horse> listed = steps;
  listed.prepare = [&steps, count](std::size_t i, Horse& horse) { return i < count && steps.prepare(i, horse); };
  context.pool().ForEachEntityInRuns(listed, prep::TaskPool::kSmallFileRun);
}

}  // namespace kvl::category
