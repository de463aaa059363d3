// KVLF2SETUP20, the progress form shown modally while the client downloads:
// it polls the client's status every 10 ms and closes when every file is
// there, when the client reports a failure, or when the operator cancels.
#pragma once

#include "download/kvlf1setup20.h"
#include "platform/forms.h"
#include "prep/step_table.h"

namespace kvl::download {

class KVLF2SETUP20 : public platform::Form {
 public:
  // Reads the owner's DownloadCount, writes its DialogResult and calls its
  // client.
  KVLF2SETUP20(platform::Host& host, KVLF1SETUP20& owner);

  // The form's controls; it runs no step of its own.
  static const prep::StepTable& Table();

  platform::ProgressBar ProgressBar1;
  platform::Timer Timer1;
  platform::CommandButton Command1;
  platform::Label Label1;

  void Load() override;

 private:
  void Poll();
  void Cancel();

  KVLF1SETUP20& owner_;
};

}  // namespace kvl::download
