/*
 * Declares the main form's steps as one compile-time table and builds the form from it. A row ties
 * a control to a step function, the folders and files it uses and its failure rule, or to another
 * form to open. The constructor makes the controls and hands the table to prep::BindSteps; steps
 * run through OnStorage on the storage held by the form, and rows that open a form come back to
 * OpenForm. Steps also pass data on through files, so the read and write lists show the order they
 * need: what one step reads, an earlier one must have written.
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

namespace kvl::conversion {

namespace files = formats::files;

namespace {

using enum prep::FailureRule;
using platform::ControlKind;
using platform::ProgressUnit;
using prep::File;
using prep::FileEntry;
using prep::Folder;
using MainForm = FormKVLQM7DPROJECTSETUP2019;

// A conversion step on the form's storage.
template <void (*Step)(prep::StepContext&, FormStorage&)>
void OnStorage(platform::Form& form, prep::StepContext& context) {
  // The cast is unchecked, so a step made by this template may be bound to the main form alone;
  // the constructor does so by binding kTable to itself. The storage is passed by reference, so
  // what one step leaves there, such as FemaleLineTable, is there for the next. With the step as a
  // template argument, each instance has the same plain signature and fits in a constexpr row.
  Step(context, static_cast<MainForm&>(form).storage());
}

constexpr FileEntry kRaceReads[] = {File(files::kRaRaw)};
constexpr FileEntry kRaceWrites[] = {File(files::kRaNew)};
constexpr FileEntry kEntryReads[] = {File(files::kSeRaw)};
// Both split steps, Command6 and Command15, read this deduplicated file.
constexpr FileEntry kEntryWrites[] = {File(files::kSeNew)};
constexpr std::string_view kRaceHorseFolders[] = {files::kHorseBlockFolder, files::kHorseTotalsFolder,
                                                  files::kOptionFolder};
constexpr FileEntry kRaceHorseReads[] = {File(files::kUmRaw)};
// Later steps lean on these: both SK steps read kUmNew, Command6 and Command8 read kHorseList, and
// Command8 reads kHorseSummaries.
constexpr FileEntry kRaceHorseWrites[] = {File(files::kUmNew),          File(files::kHorseList),
                                          File(files::kHorseStatusList), Folder(files::kHorseBlockFolder),
                                          Folder(files::kHorseTotalsFolder), File(files::kHorseSummaries)};
// kSkNew is an input although the step rewrites it: DamDamStep refuses to start unless the sire
// step has left the file, then deletes it and builds it again from kSkRaw. The pedigrees come from
// kUmNew.
constexpr FileEntry kDamDamReads[] = {File(files::kSkRaw), File(files::kSkNew), File(files::kUmNew)};
// kDamList is the same file the sire step writes, but here it is filled with the dams' dams.
// Command11 reads that file, so after this step the sire step has to run again before Command11
// finds dams in it.
constexpr FileEntry kDamDamWrites[] = {File(files::kSkNew), File(files::kDamList), Folder(files::kDamDamBlockFolder),
                                       Folder(files::kDamDamTotalsFolder), File(files::kDamDamStats)};
constexpr std::string_view kSireFolders[] = {files::kSireBlockFolder, files::kSireTotalsFolder, files::kOptionFolder};
// kUmNew comes from Command3, which therefore goes first.
constexpr FileEntry kSireReads[] = {File(files::kSkRaw), File(files::kUmNew)};
constexpr FileEntry kSireWrites[] = {File(files::kSkNew),      File(files::kDamList),
                                     File(files::kSireList),   Folder(files::kSireBlockFolder),
                                     Folder(files::kSireTotalsFolder), File(files::kSireStats)};
constexpr std::string_view kHorseSplitFolders[] = {files::kHorseEntryFolder};
constexpr FileEntry kHorseSplitReads[] = {File(files::kSeNew), File(files::kHorseList)};
constexpr FileEntry kHorseSplitWrites[] = {Folder(files::kHorseEntryFolder)};
// kHnNew is left out although the step reads it back, because the step deletes and rebuilds it
// before reading. Nothing has to exist beforehand but the raw file.
constexpr FileEntry kBreedingReads[] = {File(files::kHnRaw)};
constexpr FileEntry kBreedingWrites[] = {File(files::kHnNew), File(files::kFemaleLineFile)};
// Includes folders the step reads as well as the one it writes to: kHorseEntryFolder is filled by
// Command6 and kJockeyRideFolder by Command15.
constexpr std::string_view kActiveHorseFolders[] = {files::kHorseEntryFolder, files::kOptionFolder,
                                                    files::kJockeyRideFolder, files::kJockeyCountsFolder};
// The longest chain of the table. Command2 and Command3 feed Command6, Command2 and Command12 feed
// Command15, and this step needs the results of Command3, Command6, Command12 and Command15.
constexpr FileEntry kActiveHorseReads[] = {File(files::kHorseList), Folder(files::kHorseEntryFolder),
                                           File(files::kHorseSummaries), File(files::kJockeyList),
                                           Folder(files::kJockeyRideFolder)};
constexpr FileEntry kActiveHorseWrites[] = {File(files::kActiveHorseList), File(files::kActiveHorseSummaries),
                                            File(files::kJockeyCourseDayFile), Folder(files::kJockeyCountsFolder)};
constexpr std::string_view kDamSplitFolders[] = {files::kDamFolder};
// Both files are the sire step's output, and Command4 rewrites both, so the step run last before
// this one decides what is split.
constexpr FileEntry kDamSplitReads[] = {File(files::kSkNew), File(files::kDamList)};
constexpr FileEntry kDamSplitWrites[] = {Folder(files::kDamFolder)};
constexpr FileEntry kJockeyReads[] = {File(files::kKsRaw)};
constexpr FileEntry kJockeyWrites[] = {File(files::kKsNew), File(files::kJockeyList), File(files::kJockeyStats)};
// The list of active horses is written by Command8.
constexpr FileEntry kMarginReads[] = {File(files::kActiveHorseList), Folder(files::kExFolder)};
constexpr FileEntry kPeopleReads[] = {File(files::kChRaw), File(files::kBrRaw), File(files::kBnRaw)};
constexpr FileEntry kPeopleWrites[] = {File(files::kChNew),        File(files::kBrNew),
                                       File(files::kBnNew),        File(files::kTrainerStats),
                                       File(files::kBreederStats), File(files::kOwnerStats)};
constexpr std::string_view kJockeySplitFolders[] = {files::kJockeyRideFolder};
constexpr FileEntry kJockeySplitReads[] = {File(files::kSeNew), File(files::kJockeyList)};
constexpr FileEntry kJockeySplitWrites[] = {Folder(files::kJockeyRideFolder)};

// Rows are found by control name, so their order does not matter to the constructor, but each name
// must match the one used there. Members left out take their defaults. The failure rule has to
// agree with the step's own code: DamDamStep returns at its first failed stage, while
// BreedingHorseStep notes a failure and goes on.
constexpr prep::StepRow kRows[] = {
    {.control = "Command1",
     .caption = "RA(レース）",
     .alias = "ra",
     .step = OnStorage<RaceStep>,
     .failureRule = kPassOverAndNameMissingFolders,
     .reads = kRaceReads,
     .writes = kRaceWrites,
     .unit = ProgressUnit::kRecords},
    {.control = "Command2",
     .caption = "SE(詳細)",
     .alias = "se",
     .step = OnStorage<EntryStep>,
     .failureRule = kPassOverAndNameMissingFolders,
     .reads = kEntryReads,
     .writes = kEntryWrites,
     .unit = ProgressUnit::kRecords},
    {.control = "Command3",
     .caption = "UM(競走馬)",
     .alias = "um",
     .step = OnStorage<RaceHorseStep>,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kRaceHorseFolders,
     .reads = kRaceHorseReads,
     .writes = kRaceHorseWrites,
     .unit = ProgressUnit::kHorses},
    {.control = "Command4",
     .caption = "SK（母母産駒）",
     .alias = "sk-dam-dam",
     .step = OnStorage<DamDamStep>,
     .failureRule = kEndAtFirstFailure,
     .reads = kDamDamReads,
     .writes = kDamDamWrites,
     .unit = ProgressUnit::kHorses},
    {.control = "Command5",
     .caption = "SK（父産駒）",
     .alias = "sk-sire",
     .step = OnStorage<SireStep>,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kSireFolders,
     .reads = kSireReads,
     .writes = kSireWrites,
     .unit = ProgressUnit::kHorses},
    {.control = "Command6",
     .caption = "SE/UM",
     .alias = "se-um",
     .step = OnStorage<HorseSplitStep>,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kHorseSplitFolders,
     .reads = kHorseSplitReads,
     .writes = kHorseSplitWrites,
     .unit = ProgressUnit::kHorses},
    {.control = "Command7",
     .caption = "HN（繁殖）",
     .alias = "hn",
     .step = OnStorage<BreedingHorseStep>,
     .failureRule = kPassOverAndNameMissingFolders,
     .reads = kBreedingReads,
     .writes = kBreedingWrites,
     .unit = ProgressUnit::kRecords},
    {.control = "Command8",
     .caption = "血統Q、騎手",
     .alias = "active",
     .step = OnStorage<ActiveHorseStep>,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kActiveHorseFolders,
     .reads = kActiveHorseReads,
     .writes = kActiveHorseWrites,
     // Its horses, then its jockeys.
     .unit = ProgressUnit::kRecords},
    {.control = "Command9", .caption = "KVLQM7DEXPD", .alias = "expd", .opens = "FormKVLQM7DEXPDSETUP2019"},
    {.control = "Command10", .caption = "CATEGORY2006", .alias = "category", .opens = "FormCATEGORYSETUP2019"},
    {.control = "Command11",
     .caption = "SK/HN",
     .alias = "sk-hn",
     .step = OnStorage<DamSplitStep>,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kDamSplitFolders,
     .reads = kDamSplitReads,
     .writes = kDamSplitWrites,
     .unit = ProgressUnit::kHorses},
    {.control = "Command12",
     .caption = "KS(騎手）",
     .alias = "ks",
     .step = OnStorage<JockeyStep>,
     .failureRule = kPassOverAndNameMissingFolders,
     .reads = kJockeyReads,
     .writes = kJockeyWrites,
     .unit = ProgressUnit::kRecords},
    {.control = "Command13",
     .caption = "着差",
     .alias = "margin",
     .step = OnStorage<WinningMarginStep>,
     .failureRule = kEndAtFirstFailure,
     .reads = kMarginReads,
     .unit = ProgressUnit::kHorses},
    {.control = "Command14",
     .caption = "CH/BR/BN",
     .alias = "ch-br-bn",
     .step = OnStorage<TrainerBreederOwnerStep>,
     .failureRule = kPassOverAndNameMissingFolders,
     .reads = kPeopleReads,
     .writes = kPeopleWrites,
     .unit = ProgressUnit::kRecords},
    {.control = "Command15",
     .caption = "SE/KS",
     .alias = "se-ks",
     .step = OnStorage<JockeySplitStep>,
     .failureRule = kPassOverAndNameMissingFolders,
     .folders = kJockeySplitFolders,
     .reads = kJockeySplitReads,
     .writes = kJockeySplitWrites,
     .unit = ProgressUnit::kRecords},
    // On the form, with nothing behind it.
    {.control = "Command16"},
    {.control = "Text1", .kind = ControlKind::kText},
};
constexpr prep::StepTable kTable = {
    .form = "FormKVLQM7DPROJECTSETUP2019",
    .caption = "KVLQM7DPROJECT 20190104SETUPC",
    .description = "the main form",
    .rows = kRows};

// Returns a reference into kRows, not a copy, which lets OpenForm tell rows apart by address.
// Being consteval, the lookup is done while compiling.
consteval const prep::StepRow& Row(std::string_view control) { return prep::RowOf(kRows, control); }

}  // namespace

// kTable has internal linkage, so other source files reach it through here. It has static storage,
// and the reference stays valid for the whole run.
const prep::StepTable& FormKVLQM7DPROJECTSETUP2019::Table() { return kTable; }

// The Form base is complete before the controls receive *this, but the rest of the object is not,
// so their construction must not use other members of this class. Either factory may be empty;
// that is dealt with when its button is used.
FormKVLQM7DPROJECTSETUP2019::FormKVLQM7DPROJECTSETUP2019(platform::Host& host, platform::Drive& drive,
                                                         FormFactory expandedForm, FormFactory categoryForm)
    : Form(host, std::string(kTable.form), std::string(kTable.caption)),
      Command1(prep::Button(*this, Row("Command1"))),
      Command2(prep::Button(*this, Row("Command2"))),
      Command3(prep::Button(*this, Row("Command3"))),
      Command4(prep::Button(*this, Row("Command4"))),
      Command5(prep::Button(*this, Row("Command5"))),
      Command6(prep::Button(*this, Row("Command6"))),
      Command7(prep::Button(*this, Row("Command7"))),
      Command8(prep::Button(*this, Row("Command8"))),
      Command9(prep::Button(*this, Row("Command9"))),
      Command10(prep::Button(*this, Row("Command10"))),
      Command11(prep::Button(*this, Row("Command11"))),
      Command12(prep::Button(*this, Row("Command12"))),
      Command13(prep::Button(*this, Row("Command13"))),
      Command14(prep::Button(*this, Row("Command14"))),
      Command15(prep::Button(*this, Row("Command15"))),
      Command16(prep::Button(*this, Row("Command16"))),
      Text1(*this, "Text1", "Text1"),
      drive_(drive),
      expandedForm_(std::move(expandedForm)),
      categoryForm_(std::move(categoryForm)) {
  // Done in the body because the controls and drive_ must exist by now. The callback captures
  // this, so the form must stay at its address for as long as the binding can call it.
  prep::BindSteps(*this, kTable, drive_, Text1, [this](const prep::StepRow& row) { OpenForm(row); });
}

void FormKVLQM7DPROJECTSETUP2019::OpenForm(const prep::StepRow& row) {
  // Compares addresses, so the row must be the element of kRows itself; a copy of the Command9 row
  // would select categoryForm_. Every row but Command9 falls to categoryForm_, which suits
  // Command10, the one other row with .opens. A third such row needs its own case here.
  const FormFactory& factory = &row == &Row("Command9") ? expandedForm_ : categoryForm_;
  // Returns before the call below, with a message that names the button's caption, for example
  // CATEGORY2006 for Command10.
  if (!factory) {
    host().MessageBox("このフォームはまだありません: " + std::string(row.caption));
    return;
  }
  // The factory is called at each opening, and its result goes straight to the host without being
  // kept here. The new form works on the same host and drive as this one, and being modeless it
  // does not block the main form.
  host().ShowModeless(factory(host(), drive_));
}

}  // namespace kvl::conversion
