/*
 * Ties the rows of a form's step table to its controls and compares the file entries that rows
 * declare. BindSteps gives buttons and lists a press that either runs the step in a fresh
 * StepContext and then names missing folders, or opens another form. Holds tests one path against
 * an entry, and Overlaps reduces two entries to such tests where it can.
 */
#include "prep/step_table.h"

#include <string>

#include "formats/files.h"
#include "prep/failure_log.h"
#include "prep/step.h"

namespace kvl::prep {

namespace files = formats::files;

using platform::ControlKind;

namespace {

// A literal as the drive resolves it: a doubled separator is one, letter
// case is folded.
std::string Folded(std::string_view literal) {
  std::string out;
  out.reserve(literal.size());
  for (char c : literal)
    if (c != '\\' || out.empty() || out.back() != '\\') out += c;
  return platform::FoldCase(out);
}

// `path` as the folder it lies in (with its closing separator) and its name.
void Split(const platform::DosPath& path, std::string& folder, std::string& name) {
  folder = Folded(path.literal);
  // With a data part, the whole literal is the folder, so no cut is searched for and a separator
  // inside the data stays in the name.
  if (path.hasData) {
    if (!folder.ends_with('\\')) folder += '\\';
    name = platform::FoldCase(path.data);
    return;
  }
  // `X\Y` gives `X\` and `Y`; without a separator the folder is empty, and after a closing
  // separator the name is.
  const std::size_t cut = folder.rfind('\\');
  name = cut == std::string::npos ? folder : folder.substr(cut + 1);
  folder.resize(cut == std::string::npos ? 0 : cut + 1);
}

}  // namespace

bool Holds(const FileEntry& entry, const platform::DosPath& path) {
  std::string folder, name;
  Split(path, folder, name);
  switch (entry.kind) {
    case FileEntry::Kind::kFile: return folder + name == Folded(entry.path);
    case FileEntry::Kind::kFolder: {
      std::string own = Folded(entry.path);
      if (!own.ends_with('\\')) own += '\\';
      // For the folder `d\`, the first test takes `d\a` and `d\` itself, the second takes `d`
      // written without its separator; `d\e\a` passes neither.
      return folder == own || folder + name + '\\' == own;
    }
    case FileEntry::Kind::kTypedMonthSurfaceList:
      return folder == Folded(files::kDataFolder) && files::IsSurfaceListName(name);
  }
  return false;
}

bool Overlaps(const FileEntry& a, const FileEntry& b) {
  using enum FileEntry::Kind;
  if (a.kind == kFile) return Holds(b, platform::DosPath(a.path));
  if (b.kind == kFile) return Holds(a, platform::DosPath(b.path));
  if (a.kind == kFolder && b.kind == kFolder) return Holds(a, platform::DosPath(b.path));
  // A folder entry and the typed-month lists, or two of those lists.
  const FileEntry& folder = a.kind == kFolder ? a : b;
  // When neither entry is a folder both are typed-month lists, which may name the same file, so
  // the answer is true.
  return folder.kind != kFolder || Holds(folder, platform::DosPath(files::kDataFolder));
}

const StepRow* StepTable::Find(std::string_view control) const {
  for (const StepRow& row : rows)
    if (row.control == control) return &row;
  return nullptr;
}

platform::CommandButton Button(platform::Form& form, const StepRow& row) {
  return platform::CommandButton(form, std::string(row.control), std::string(row.caption), std::string(row.alias),
                                 /*step=*/row.press != Press::kAtOnce);
}

platform::OptionButton Option(platform::Form& form, const StepRow& row) {
  return platform::OptionButton(form, std::string(row.control), std::string(row.caption));
}

platform::Label Label(platform::Form& form, const StepRow& row) {
  return platform::Label(form, std::string(row.control), std::string(row.caption));
}

platform::Frame Frame(platform::Form& form, const StepRow& row) {
  return platform::Frame(form, std::string(row.control), std::string(row.caption));
}

void StepContext::NameMissingFolders() {
  if (foldersNamed_ || !row_ || row_->failureRule != FailureRule::kPassOverAndNameMissingFolders) return;
  // Set before reporting, so when the step has already called this, the call BindSteps makes after
  // it shows no second box.
  foldersNamed_ = true;
  ReportMissingFolders(host, drive, row_->folders);
}

// The presses hold references to the form, the drive, the status box and the rows, so these must
// outlive the controls' use of them; `open` is copied. A row with both a step and a form to open
// runs only the step.
void BindSteps(platform::Form& form, const StepTable& table, platform::Drive& drive, platform::TextBox& status,
               FormOpener open) {
  for (const StepRow& row : table.rows) {
    if (!row.RunsStep()) continue;
    std::function<void()> press;
    if (row.step) {
      press = [&form, &drive, &status, &row] {
        StepContext context(drive, form.host(), [&status](std::string text) { status.SetText(std::move(text)); },
                            &row);
        row.step(form, context);
        context.NameMissingFolders();
      };
    } else {
      press = [open, &row] {
        if (open) open(row);
      };
    }
    // A row whose control is not found, or is neither a button nor a list, is passed over and its
    // press dropped.
    platform::Control* control = form.Find(std::string(row.control));
    if (control && control->kind() == ControlKind::kButton) {
      auto* button = static_cast<platform::CommandButton*>(control);
      button->SetGuarded(row.press != Press::kStepOutsideDataFolder);
      button->onClick = std::move(press);
    } else if (control && control->kind() == ControlKind::kList) {
      static_cast<platform::ListBox*>(control)->onClick = std::move(press);
    }
  }
}

}  // namespace kvl::prep
