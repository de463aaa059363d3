/*
 * Wires the main window's buttons to the conversion steps. A table pairs each step button with its
 * function, the folders it needs and what follows its failures, and one binder turns every row
 * into a click handler. The steps share the form's storage, so what one step leaves there is still
 * present when the next button is pressed. Two more buttons open other forms through factories
 * given to the constructor.
 */
#include "conversion/main_form.h"

#include "conversion/active_horse_step.h"
#include "conversion/breeding_horse_step.h"
#include "conversion/dam_dam_step.h"
#include "conversion/entry_step.h"
#include "conversion/jockey_step.h"
#include "conversion/race_horse_step.h"
#include "conversion/race_step.h"
#include "conversion/sire_step.h"
#include "conversion/split_step.h"
#include "conversion/trainer_breeder_owner_step.h"
#include "conversion/winning_margin_step.h"
#include "formats/files.h"
#include "platform/drive.h"
#include "prep/failure_log.h"

namespace kvl::conversion {

namespace files = formats::files;

using platform::CommandButton;

// Nothing runs while the form is built; the constructor only sets captions and handlers. Command16
// has an empty caption and gets no handler here.
FormKVLQM7DPROJECTSETUP2019::FormKVLQM7DPROJECTSETUP2019(platform::Host& host, platform::Drive& drive,
                                                         FormFactory expandedForm, FormFactory categoryForm)
    : Form(host, "FormKVLQM7DPROJECTSETUP2019", "KVLQM7DPROJECT 20190104SETUPC"),
      Command1(*this, "Command1", "RA(レース）", "ra"),
      Command2(*this, "Command2", "SE(詳細)", "se"),
      Command3(*this, "Command3", "UM(競走馬)", "um"),
      Command4(*this, "Command4", "SK（母母産駒）", "sk-dam-dam"),
      Command5(*this, "Command5", "SK（父産駒）", "sk-sire"),
      Command6(*this, "Command6", "SE/UM", "se-um"),
      Command7(*this, "Command7", "HN（繁殖）", "hn"),
      Command8(*this, "Command8", "血統Q、騎手", "active"),
      Command9(*this, "Command9", "KVLQM7DEXPD", "expd"),
      Command10(*this, "Command10", "CATEGORY2006", "category"),
      Command11(*this, "Command11", "SK/HN", "sk-hn"),
      Command12(*this, "Command12", "KS(騎手）", "ks"),
      Command13(*this, "Command13", "着差", "margin"),
      Command14(*this, "Command14", "CH/BR/BN", "ch-br-bn"),
      Command15(*this, "Command15", "SE/KS", "se-ks"),
      Command16(*this, "Command16", ""),
      Text1(*this, "Text1", "Text1"),
      drive_(drive),
      expandedForm_(std::move(expandedForm)),
      categoryForm_(std::move(categoryForm)) {
  using enum FailureRule;
  // These folder lists are static because the click handlers use them long after the constructor
  // has returned; as plain locals they would be gone by then.
  static constexpr std::string_view kRaceHorseFolders[] = {files::kHorseBlockFolder, files::kHorseTotalsFolder,
                                                           files::kOptionFolder};
  static constexpr std::string_view kSireFolders[] = {files::kSireBlockFolder, files::kSireTotalsFolder,
                                                      files::kOptionFolder};
  static constexpr std::string_view kHorseSplitFolders[] = {files::kHorseEntryFolder};
  static constexpr std::string_view kJockeySplitFolders[] = {files::kJockeyRideFolder};
  static constexpr std::string_view kDamSplitFolders[] = {files::kDamFolder};
  static constexpr std::string_view kActiveHorseFolders[] = {files::kHorseEntryFolder, files::kOptionFolder,
                                                             files::kJockeyRideFolder, files::kJockeyCountsFolder};
  // The order of rows has no effect, but the order of clicks does. Command4 needs the deduplicated
  // offspring file that Command5 writes, and it replaces the list of dams with one of dams' dams,
  // so Command11 belongs after Command5 and before Command4.
  const StepRow steps[] = {
      {.button = &Command1, .step = RaceStep, .folders = {}, .failureRule = kPassOverAndNameMissingFolders},
      {.button = &Command2, .step = EntryStep, .folders = {}, .failureRule = kPassOverAndNameMissingFolders},
      {.button = &Command3,
       .step = RaceHorseStep,
       .folders = kRaceHorseFolders,
       .failureRule = kPassOverAndNameMissingFolders},
      {.button = &Command4, .step = DamDamStep, .folders = {}, .failureRule = kEndAtFirstFailure},
      {.button = &Command5, .step = SireStep, .folders = kSireFolders, .failureRule = kPassOverAndNameMissingFolders},
      {.button = &Command7, .step = BreedingHorseStep, .folders = {}, .failureRule = kPassOverAndNameMissingFolders},
      {.button = &Command12, .step = JockeyStep, .folders = {}, .failureRule = kPassOverAndNameMissingFolders},
      {.button = &Command14,
       .step = TrainerBreederOwnerStep,
       .folders = {},
       .failureRule = kPassOverAndNameMissingFolders},
      {.button = &Command6,
       .step = HorseSplitStep,
       .folders = kHorseSplitFolders,
       .failureRule = kPassOverAndNameMissingFolders},
      {.button = &Command15,
       .step = JockeySplitStep,
       .folders = kJockeySplitFolders,
       .failureRule = kPassOverAndNameMissingFolders},
      {.button = &Command11,
       .step = DamSplitStep,
       .folders = kDamSplitFolders,
       .failureRule = kPassOverAndNameMissingFolders},
      {.button = &Command8,
       .step = ActiveHorseStep,
       .folders = kActiveHorseFolders,
       .failureRule = kPassOverAndNameMissingFolders},
      {.button = &Command13, .step = WinningMarginStep, .folders = {}, .failureRule = kEndAtFirstFailure},
  };
  for (const StepRow& row : steps) Bind(row);
  Command9.onClick = [this] { OpenForm(expandedForm_, Command9.caption()); };
  Command10.onClick = [this] { OpenForm(categoryForm_, Command10.caption()); };
}

void FormKVLQM7DPROJECTSETUP2019::Bind(const StepRow& row) {
  // The row is captured by value, since the table it comes from is local to the constructor.
  // Capturing `this` ties the handler to the form, which must stay in place while its buttons can
  // be clicked.
  row.button->onClick = [this, row] {
    // Each click gets a fresh context whose status text goes to Text1, while storage_ carries over
    // from click to click.
    prep::StepContext context(drive_, host(), [this](std::string text) { Text1.SetText(std::move(text)); });
    row.step(context, storage_);
    // Missing folders are named after the step, because a step under this rule passes over what it
    // cannot write. A step that ends at its first failure gets no such check.
    if (row.failureRule == FailureRule::kPassOverAndNameMissingFolders)
      prep::ReportMissingFolders(host(), drive_, row.folders);
  };
}

void FormKVLQM7DPROJECTSETUP2019::OpenForm(const FormFactory& factory, const std::string& caption) {
  // An empty factory is allowed: the click then only shows a message with the button's caption.
  if (!factory) {
    host().MessageBox("このフォームはまだありません: " + caption);
    return;
  }
  // The factory is called on every click, and the form it returns is shown without blocking this
  // one.
  host().ShowModeless(factory(host(), drive_));
}

}  // namespace kvl::conversion
