// The record of unfinished steps (files::kStepRecord): one ASCII line
// "<program> <word>" per step that began writing the data folder and has not
// ended, in the order the steps began. It is replaced whole: written to its
// temporary file, flushed to the disk, then renamed over the record, so a
// kill or a power cut leaves either the old record or the new one. Neither
// file is ever opened through a link at its last component. Only a holder of
// the data folder's lock reads or writes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive.h"

namespace kvl::formats {

// A step a line names.
struct RecordedStep {
  std::string_view program;
  std::string_view word;
};

// The line of a step.
std::string StepLine(std::string_view program, std::string_view word);
// The step of a line "<program> <word>": two runs of printable ASCII
// without blanks, one blank between them; nullopt for any other line.
std::optional<RecordedStep> ParseStepLine(std::string_view line);

// Why the record could not be read or written: the file, as display text,
// and the reason.
struct StepRecordFault {
  std::string file;
  std::string reason;
};

struct StepRecord {
  // Every line that is not empty, in order, without its line end; none when
  // the record is missing.
  std::vector<std::string> lines;
  std::optional<StepRecordFault> fault;
};
StepRecord ReadStepRecord(platform::Drive& drive);

// Replaces the record with `lines`; with none the record is removed.
std::optional<StepRecordFault> WriteStepRecord(platform::Drive& drive, const std::vector<std::string>& lines);

}  // namespace kvl::formats
