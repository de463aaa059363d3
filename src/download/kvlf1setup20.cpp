#include "download/kvlf1setup20.h"

#include "download/hs_check.h"
#include "download/setup_download.h"
#include "formats/files.h"

namespace kvl::download {

namespace files = formats::files;

namespace {

using enum prep::FailureRule;
using platform::ControlKind;
using prep::File;
using prep::FileEntry;

void Settings(platform::Form& form, prep::StepContext&) {
  auto& self = static_cast<KVLF1SETUP20&>(form);
  // A settings call that cannot be made has not set anything either.
  const auto result = self.JVLink1.SettingsDialog();
  if (!result || *result == -1) {
    self.host().MessageBox("エラーのためJV-Linkの設定に失敗しました。");
    // What comes after the settings counts on them.
    self.host().CountRefused();
  }
  self.Label1.SetCaption(self.JVLink1.SourceText());
}

void Setup(platform::Form& form, prep::StepContext&) { SetupDownload(static_cast<KVLF1SETUP20&>(form)); }

void CheckHs(platform::Form& form, prep::StepContext&) { HsCheck(static_cast<KVLF1SETUP20&>(form)); }

constexpr FileEntry kSetupWrites[] = {File(files::kRaRaw), File(files::kSeRaw), File(files::kUmRaw),
                                      File(files::kHnRaw), File(files::kKsRaw), File(files::kSkRaw),
                                      File(files::kChRaw), File(files::kBrRaw), File(files::kBnRaw),
                                      File(files::kHsRaw)};
constexpr FileEntry kHsReads[] = {File(files::kHsRaw)};

constexpr prep::StepRow kRows[] = {
    // The client's settings are not in the data folder.
    {.control = "Command1",
     .caption = "設定",
     .alias = "settings",
     .press = prep::Press::kStepOutsideDataFolder,
     .step = Settings,
     .failureRule = kEndAtFirstFailure},
    // Every press deletes the raw files first.
    {.control = "Command2",
     .caption = "2013年1月1日セットアップ",
     .alias = "setup",
     .step = Setup,
     .failureRule = kPassOverAndNameFailures,
     .writes = kSetupWrites},
    {.control = "Command3",
     .caption = "HSチェック",
     .alias = "hs-check",
     .step = CheckHs,
     .failureRule = kEndAtFirstFailure,
     .reads = kHsReads},
    {.control = "Text1", .kind = ControlKind::kText},
    // The client's own words for where it takes the data from.
    {.control = "Label1", .kind = ControlKind::kLabel},
};
constexpr prep::StepTable kTable = {
    .form = "KVLF1SETUP20", .caption = "KVLF1C：メイン", .description = "the main form", .rows = kRows};

consteval const prep::StepRow& Row(std::string_view control) { return prep::RowOf(kRows, control); }

}  // namespace

const prep::StepTable& KVLF1SETUP20::Table() { return kTable; }

KVLF1SETUP20::KVLF1SETUP20(platform::Host& host, platform::Drive& drive, std::unique_ptr<jvlink::Client> client)
    : KVLF1SETUP20(host, drive, *client) {
  ownedClient_ = std::move(client);
}

KVLF1SETUP20::KVLF1SETUP20(platform::Host& host, platform::Drive& drive, jvlink::Client& client)
    : Form(host, std::string(kTable.form), std::string(kTable.caption)),
      Command1(prep::Button(*this, Row("Command1"))),
      Command2(prep::Button(*this, Row("Command2"))),
      Command3(prep::Button(*this, Row("Command3"))),
      Text1(*this, "Text1", "", true),
      Label1(*this, "Label1", client.SourceText()),
      JVLink1(client),
      drive_(drive) {
  prep::BindSteps(*this, kTable, drive_, Text1);
}

}  // namespace kvl::download
