#include "download/kvlf2setup20.h"

#include "platform/convert.h"

namespace kvl::download {

using platform::DecimalText;

namespace {

using platform::ControlKind;

constexpr prep::StepRow kRows[] = {
    {.control = "ProgressBar1", .kind = ControlKind::kProgressBar},
    {.control = "Timer1", .kind = ControlKind::kTimer},
    // Pressed while the set-up's step waits for this form.
    {.control = "Command1", .caption = "キャンセル", .alias = "cancel", .press = prep::Press::kAtOnce},
    {.control = "Label1", .kind = ControlKind::kLabel, .caption = "Label1"},
};
// The set-up shows it while it downloads; no word opens it.
constexpr prep::StepTable kTable = {
    .form = "KVLF2SETUP20", .caption = "KVLF2C:ダウンロード", .description = "the progress form", .rows = kRows};

consteval const prep::StepRow& Row(std::string_view control) { return prep::RowOf(kRows, control); }

}  // namespace

const prep::StepTable& KVLF2SETUP20::Table() { return kTable; }

KVLF2SETUP20::KVLF2SETUP20(platform::Host& host, KVLF1SETUP20& owner)
    : Form(host, std::string(kTable.form), std::string(kTable.caption)),
      ProgressBar1(*this, "ProgressBar1"),
      Timer1(*this, "Timer1"),
      Command1(prep::Button(*this, Row("Command1"))),
      Label1(prep::Label(*this, Row("Label1"))),
      owner_(owner) {
  SetCancelButton(&Command1);
  Timer1.onTimer = [this] { Poll(); };
  Command1.onClick = [this] { Cancel(); };
}

void KVLF2SETUP20::Load() {
  ProgressBar1.SetRange(0, static_cast<float>(owner_.DownloadCount));
  ProgressBar1.SetValue(0);
  Timer1.SetInterval(10);
  Timer1.SetEnabled(true);
}

void KVLF2SETUP20::Poll() {
  const auto status = owner_.JVLink1.Status();
  // A status call that cannot be made is a failed download without a code.
  if (!status || *status < 0) {
    // No poll may run while the message is open.
    Timer1.SetEnabled(false);
    host().MessageBox("ダウンロード失敗。RC=" + (status ? DecimalText(*status) : std::string()));
    Close();
    return;
  }
  const std::int32_t done = *status;
  ProgressBar1.SetValue(static_cast<float>(done));
  Label1.SetCaption(DecimalText(done) + " / " + DecimalText(owner_.DownloadCount));
  // A client that reports more files than announced is done as well.
  if (done >= owner_.DownloadCount) {
    owner_.DialogResult = 0;
    Close();
  }
}

void KVLF2SETUP20::Cancel() {
  // Cancelled even when the call cannot be made: the set-up closes the client.
  (void)owner_.JVLink1.Cancel();
  owner_.DialogResult = -1;
  Close();
}

}  // namespace kvl::download
