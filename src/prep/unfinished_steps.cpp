/*
 * Enter takes the data folder's lock, finds the trigger's row in the first program's tables,
 * refuses when Check finds a recorded step whose writes overlap what the row reads, and otherwise
 * adds the row's own line to the record. Leave takes that line out again unless Abandon was
 * called, then releases the lock. A successful Enter keeps the lock even when it recorded nothing,
 * so a Leave has to follow it; a refused one has already given the lock back.
 */
#include "prep/unfinished_steps.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "formats/files.h"
#include "formats/step_record.h"
#include "platform/messages.h"

namespace kvl::prep {

namespace files = formats::files;

using platform::Status;

namespace {

const StepTable* TableNamed(std::span<const StepTable* const> tables, std::string_view form) {
  for (const StepTable* table : tables)
    if (table->form == form) return table;
  return nullptr;
}

std::string CannotWrite(const formats::StepRecordFault& fault) {
  return "途中記録を書けませんでした: " + fault.file + "（" + fault.reason + "）";
}

std::string CannotRead(const formats::StepRecordFault& fault) {
  return "途中記録を読めませんでした: " + fault.file + "（" + fault.reason + "）";
}

std::string Unfinished(std::string_view caption) {
  const std::string step(caption);
  return "前回の " + step + " が途中で終わっています。先に " + step + " をもう一度実行してください";
}

// Of a line that may be anything, enough to find it in the record.
std::string UnknownLine(std::string_view line) {
  constexpr std::size_t kShown = 80;
  std::string shown = platform::DisplayName(line.substr(0, kShown));
  if (line.size() > kShown) shown += "…";
  return "途中記録に分からない行があります: " + platform::DosPath(files::kStepRecord).Spelling() + "（" + shown +
         "）\nこの行を消してから、途中で終わったかもしれない段階をもう一度実行してください";
}

}  // namespace

std::string_view StepWord(const StepRow& row) { return row.alias.empty() ? row.control : row.alias; }

UnfinishedSteps::UnfinishedSteps(platform::Drive& drive, platform::Host& host, std::vector<ProgramSteps> programs)
    : drive_(drive), host_(host), programs_(std::move(programs)), lock_(drive, files::kDataLock) {}

// Rows that write nothing are passed over, since Enter never records them. The result points into
// the tables themselves, which lets Check recognise a step's own line by comparing addresses.
const StepRow* UnfinishedSteps::RecordedRow(std::string_view line) const {
  const auto step = formats::ParseStepLine(line);
  if (!step) return nullptr;
  for (const ProgramSteps& program : programs_) {
    if (program.program != step->program) continue;
    for (const StepTable* table : program.tables)
      for (const StepRow& row : table->rows)
        if (!row.writes.empty() && StepWord(row) == step->word) return &row;
    return nullptr;
  }
  return nullptr;
}

Status UnfinishedSteps::Check(const std::vector<std::string>& lines, const StepRow& row,
                              const std::vector<FileEntry>& reads) const {
  for (const std::string& line : lines) {
    const StepRow* recorded = RecordedRow(line);
    if (recorded == &row) continue;  // its own rerun is what clears it
    if (!recorded) {
      // A step that reads nothing cannot pick up part-written data, so a line of unknown meaning
      // stops only steps with reads.
      if (!reads.empty()) return Status::Fail(UnknownLine(line));
      continue;
    }
    for (const FileEntry& read : reads)
      for (const FileEntry& written : recorded->writes)
        if (Overlaps(read, written)) return Status::Fail(Unfinished(recorded->caption));
  }
  return Status::Ok();
}

Status UnfinishedSteps::Enter(const platform::StepTrigger& trigger) {
  line_.clear();
  abandoned_ = false;
  if (Status locked = lock_.Enter(trigger); !locked) return locked;
  const ProgramSteps& running = programs_.front();
  const StepTable* table = TableNamed(running.tables, trigger.form);
  const StepRow* row = table ? table->Find(trigger.control) : nullptr;
  // A trigger of no table touches no file the tables know.
  if (!row) return Status::Ok();
  std::vector<FileEntry> reads(row->reads.begin(), row->reads.end());
  // A row that opens a form answers for that form's loading reads too, so the form is refused
  // before it opens on part-written files.
  if (const StepTable* opened = row->opens.empty() ? nullptr : TableNamed(running.tables, row->opens))
    reads.insert(reads.end(), opened->loadingReads.begin(), opened->loadingReads.end());
  const bool writes = !row->writes.empty();
  if (reads.empty() && !writes) return Status::Ok();

  auto refuse = [this](std::string why) {
    lock_.Leave();
    return Status::Fail(std::move(why));
  };
  formats::StepRecord record = formats::ReadStepRecord(drive_);
  if (record.fault) return refuse(writes ? CannotWrite(*record.fault) : CannotRead(*record.fault));
  if (Status checked = Check(record.lines, *row, reads); !checked) return refuse(checked.why());
  if (!writes) return Status::Ok();
  std::string line = formats::StepLine(running.program, StepWord(*row));
  // A line left by an earlier run that never ended is not added twice; this run's Leave then
  // clears it.
  if (std::find(record.lines.begin(), record.lines.end(), line) == record.lines.end()) {
    record.lines.push_back(line);
    if (auto fault = formats::WriteStepRecord(drive_, record.lines)) return refuse(CannotWrite(*fault));
  }
  // Set only once the record holds the line: after a refusal line_ stays empty, and Leave has
  // nothing to remove.
  line_ = std::move(line);
  return Status::Ok();
}

void UnfinishedSteps::Leave() {
  std::optional<formats::StepRecordFault> fault;
  if (!line_.empty() && !abandoned_) {
    // Only this step's line goes; lines left by other unfinished steps are written back. When the
    // read fails nothing is written, so the line stays and still holds back the steps that read
    // its files.
    formats::StepRecord record = formats::ReadStepRecord(drive_);
    fault = record.fault;
    if (!fault) {
      std::erase(record.lines, line_);
      fault = formats::WriteStepRecord(drive_, record.lines);
    }
  }
  line_.clear();
  abandoned_ = false;
  lock_.Leave();
  // Told once the folder is free again: a message box waits for the user.
  if (fault) host_.MessageBox(CannotWrite(*fault));
}

}  // namespace kvl::prep
