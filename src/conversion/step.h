// What a step of the preparation program's main form works with: the drive,
// the window-system services, the form's storage that lives from one step to
// the next, and the status text.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/female_line.h"
#include "platform/drive.h"
#include "platform/forms.h"

namespace kvl::conversion {

inline constexpr std::string_view kDataFolder = "C:\\KVLQM7DPROJECT\\";

// The main form's storage shared by the steps.
struct FormStorage {
  // The record count of the file the last step had in hand.
  std::int32_t RecordCount = 0;
  // Left by "UM(競走馬)": horse id and status of deduplicated record i at
  // row i - 1, one row for every record.
  std::vector<std::array<std::string, 2>> HorseStatusTable;
  // Left by "HN（繁殖）": the female line of every mare with a known dam.
  FemaleLines FemaleLineTable;
};

class StepContext {
 public:
  StepContext(platform::Drive& drive, platform::Host& host, FormStorage& form,
              std::function<void(std::string)> setStatus)
      : drive(drive), host(host), form(form), setStatus_(std::move(setStatus)) {}

  platform::Drive& drive;
  platform::Host& host;
  FormStorage& form;

  // Replaces the status text (Text1); UTF-8.
  void SetStatus(std::string text) { setStatus_(std::move(text)); }
  // The points where a step lets the window system process pending events.
  void LetWindowSystemWork() { host.ProcessEvents(); }
  // A step without the failure rule ends with a message box saying what failed.
  void Fail(const std::string& what) { host.MessageBox(what); }

 private:
  std::function<void(std::string)> setStatus_;
};

}  // namespace kvl::conversion
