// KVLF1SETUP20, the download program's start form: the client's settings,
// the set-up download and the market-transaction check. A label below the
// status box says where the client takes the data from, as the client
// words it; the status box stays the steps' own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "jvlink/client.h"
#include "platform/drive.h"
#include "platform/forms.h"
#include "prep/step_table.h"
#include "records/cut.h"

namespace kvl::download {

class KVLF1SETUP20 : public platform::Form {
 public:
  // The form calls `client` as its JVLink1; the client outlives the form.
  KVLF1SETUP20(platform::Host& host, platform::Drive& drive, jvlink::Client& client);
  // The same with a client the form owns.
  KVLF1SETUP20(platform::Host& host, platform::Drive& drive, std::unique_ptr<jvlink::Client> client);

  // The form's controls and steps.
  static const prep::StepTable& Table();

  platform::CommandButton Command1, Command2, Command3;
  platform::TextBox Text1;
  platform::Label Label1;
  jvlink::Client& JVLink1;

  // Read and written by the progress form: -1 when the operator cancelled.
  std::int16_t DialogResult = 0;
  // Files the client must download before reading; set by the open call.
  std::int32_t DownloadCount = 0;

  // The market-transaction check's last line, its fields (views into
  // HsLine) and how many lines it read.
  std::string HsLine;
  records::FieldList HsFields;
  std::int32_t HsLineCount = 0;

  platform::Drive& drive() const { return drive_; }

 private:
  platform::Drive& drive_;
  std::unique_ptr<jvlink::Client> ownedClient_;
};

}  // namespace kvl::download
