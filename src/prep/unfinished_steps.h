// The step guard of every program: the data folder's lock, and the record
// of unfinished steps. A killed, crashed or cut-off step leaves its files
// part-written under their final names; its line in the record keeps every
// step that reads any of them from running on them until it has run again
// to its end.
//
// A step whose row writes something records itself before it runs and
// removes its line when it ends, whatever it reported; one abandoned by an
// exception keeps it, as after a kill. A step, or a form's loading, whose
// row reads anything a recorded step writes does nothing and names that
// step, the first in the record's order; the recorded step itself runs.
// A line the programs do not know may stand for any file: it keeps every
// step that reads anything from running.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_lock.h"
#include "platform/drive.h"
#include "platform/forms.h"
#include "prep/step_table.h"

namespace kvl::prep {

// A program's step tables, under the name its record lines carry.
struct ProgramSteps {
  std::string_view program;
  std::span<const StepTable* const> tables;
};

// The word a row's line carries: its alias, else its control's name.
std::string_view StepWord(const StepRow& row);

class UnfinishedSteps : public platform::StepGuard {
 public:
  // Guards the steps of `programs.front()`; the others are the programs
  // whose lines the record may hold besides. `host` is told when a line
  // cannot be removed.
  UnfinishedSteps(platform::Drive& drive, platform::Host& host, std::vector<ProgramSteps> programs);

  // Fails with "前回の <caption> が途中で終わっています。先に <caption> を
  // もう一度実行してください", or when the record cannot be read (for a step
  // that writes: "途中記録を書けませんでした: <file>（<reason>）", as when it
  // cannot be written), or when a line is not known.
  platform::Status Enter(const platform::StepTrigger& trigger) override;
  void Abandon() override { abandoned_ = true; }
  void Leave() override;

 private:
  // The step a line names, in the programs' tables; nullptr when none.
  const StepRow* RecordedRow(std::string_view line) const;
  platform::Status Check(const std::vector<std::string>& lines, const StepRow& row,
                         const std::vector<FileEntry>& reads) const;

  platform::Drive& drive_;
  platform::Host& host_;
  std::vector<ProgramSteps> programs_;
  platform::DataFolderSteps lock_;
  std::string line_;  // of the running step, when it recorded itself
  bool abandoned_ = false;
};

}  // namespace kvl::prep
