// A form's step table: one row per control of the form, in the form's order,
// with its caption and the word that presses it on the command line. A row
// whose control runs a step also says what the step is (its function, or the
// form it opens), how a failure ends it, the folders its files lie in, and
// what it reads and writes as entries of formats/files.h. The front ends
// learn a program's words and help text from its tables without building a
// form; the step boundary finds the running step's row by its form and
// control.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/drive.h"
#include "platform/forms.h"

namespace kvl::prep {

class StepContext;

// Files of the data folder as formats/files.h names them.
struct FileEntry {
  enum class Kind : std::uint8_t {
    kFile,    // `path` is one file
    kFolder,  // `path` is a per-entity folder: every file directly in it
    // The surface horse list "抽出" names after the chosen surface and the
    // start month typed (formats::files::IsSurfaceListName); `path` is empty.
    kTypedMonthSurfaceList,
  };
  Kind kind = Kind::kFile;
  std::string_view path{};
};
constexpr FileEntry File(std::string_view path) { return {.kind = FileEntry::Kind::kFile, .path = path}; }
constexpr FileEntry Folder(std::string_view path) { return {.kind = FileEntry::Kind::kFolder, .path = path}; }
inline constexpr FileEntry kTypedMonthSurfaceList{.kind = FileEntry::Kind::kTypedMonthSurfaceList, .path = {}};

// True when `path` is a file `entry` names, or a folder entry's folder
// itself; letter case and doubled separators make no difference.
bool Holds(const FileEntry& entry, const platform::DosPath& path);
// True when a file one entry names may be one the other names: the same
// file, a file directly in a folder entry's folder (or that folder itself),
// a surface list of the typed month among the data folder's files.
bool Overlaps(const FileEntry& a, const FileEntry& b);

// What a failure of a step's file means.
enum class FailureRule : std::uint8_t {
  // The step passes over it and names it at its end. The folders of the row
  // that are missing (the data folder, else those of `folders`) are named
  // once in one message box: by the step before its own list of failures
  // where it says so (StepContext::NameMissingFolders), else after it.
  kPassOverAndNameMissingFolders,
  // The step passes over it and names it itself; no folder is named apart.
  kPassOverAndNameFailures,
  // The step ends at its first failure with a message box of its own.
  kEndAtFirstFailure,
};

// How a press of a row's control runs.
enum class Press : std::uint8_t {
  // A step: one at a time in the program, through Host::RunStep and the
  // program's step guard (the data folder's lock).
  kStep,
  // A step that touches no data-folder file (the client's settings): without
  // the step guard.
  kStepOutsideDataFolder,
  // Not a step: it runs even while a step runs (a progress form's cancel).
  kAtOnce,
};

// A step of a form, handed the form whose control was pressed.
using StepFunction = void (*)(platform::Form& form, StepContext& context);

struct StepRow {
  std::string_view control{};  // the control's name, "Command3"
  platform::ControlKind kind = platform::ControlKind::kButton;
  // A button's or option button's caption, a label's or frame's text.
  std::string_view caption{};
  std::string_view alias{};  // the command-line word besides name and caption
  Press press = Press::kStep;
  // What a press runs: a step, or opening the form of that name (whose
  // loading then runs within this step). A row with neither runs nothing.
  StepFunction step = nullptr;
  std::string_view opens{};
  FailureRule failureRule = FailureRule::kEndAtFirstFailure;
  // The folders of formats/files.h that the step's files lie in.
  std::span<const std::string_view> folders{};
  // What the step reads (inputs it creates empty when missing included) and
  // what it writes.
  std::span<const FileEntry> reads{};
  std::span<const FileEntry> writes{};

  bool RunsStep() const { return step != nullptr || !opens.empty(); }
};

struct StepTable {
  std::string_view form{};     // the form's name, "FormKVLQM7DPROJECTSETUP2019"
  std::string_view caption{};  // its title
  // What a message calls it: "the expanded-data form".
  std::string_view description{};
  // Every control of the form, in the form's order.
  std::span<const StepRow> rows{};
  // What the form's loading reads as it opens.
  std::span<const FileEntry> loadingReads{};

  const StepRow* Find(std::string_view control) const;
};

// The row of `control` in `rows`, at compile time: a name without a row does
// not compile.
consteval const StepRow& RowOf(std::span<const StepRow> rows, std::string_view control) {
  for (const StepRow& row : rows)
    if (row.control == control) return row;
  throw "no row for this control";
}

// The controls of a form built from their rows.
platform::CommandButton Button(platform::Form& form, const StepRow& row);
platform::OptionButton Option(platform::Form& form, const StepRow& row);
platform::Label Label(platform::Form& form, const StepRow& row);
platform::Frame Frame(platform::Form& form, const StepRow& row);

// Opens the form a row names.
using FormOpener = std::function<void(const StepRow& row)>;

// Hands the press of each row's control that runs a step to it: the step
// runs with a StepContext on `drive` whose status is `status`, then the
// missing folders of its failure rule are named; a row that opens a form
// calls `open`.
void BindSteps(platform::Form& form, const StepTable& table, platform::Drive& drive, platform::TextBox& status,
               FormOpener open = {});

}  // namespace kvl::prep
