// A Host for form and step tests: records message boxes and the moments a
// step lets the window system work; modal forms run their timers at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"

namespace kvl::testing {

class FakeHost : public platform::Host {
 public:
  void MessageBox(const std::string& text) override { messages.push_back(text); }
  void ProcessEvents() override {
    ++eventsProcessed;
    if (onProcessEvents) onProcessEvents();
  }
  // Loads the form, then ticks its enabled timers (or calls onModal) until
  // it closes; a form that nothing closes is closed after maxTicks.
  void ShowModal(platform::Form& form) override {
    ++modalShown;
    form.Load();
    for (int i = 0; i < maxTicks && !form.closed(); ++i) {
      if (onModalTick) onModalTick(form, i);
      for (platform::Control* c : form.controls())
        if (c->kind() == platform::ControlKind::kTimer) static_cast<platform::Timer*>(c)->Tick();
    }
    if (!form.closed()) form.Close();
  }
  void ShowModeless(std::unique_ptr<platform::Form> form) override {
    form->Load();
    modeless.push_back(std::move(form));
  }
  std::optional<std::filesystem::path> ChooseFolder(const std::string&, const std::filesystem::path& start) override {
    chooserStart = start;
    return chosenFolder;
  }

  std::vector<std::string> messages;
  int eventsProcessed = 0;
  int modalShown = 0;
  int maxTicks = 10000;
  std::function<void()> onProcessEvents;
  std::function<void(platform::Form&, int)> onModalTick;
  std::vector<std::unique_ptr<platform::Form>> modeless;
  std::optional<std::filesystem::path> chosenFolder;
  std::filesystem::path chooserStart;  // where the last folder chooser opened
};

}  // namespace kvl::testing
