// What every step of a preparation form works with besides its form's
// state: the drive, the window-system services and the status text. A step
// takes this, its form's state struct and the control values the form
// passes, so that it can be run and tested without a form.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/drive.h"
#include "platform/forms.h"
#include "prep/task_pool.h"

namespace kvl::prep {

class StepContext {
 public:
  StepContext(platform::Drive& drive, platform::Host& host, std::function<void(std::string)> setStatus)
      : drive(drive), host(host), setStatus_(std::move(setStatus)) {}

  platform::Drive& drive;
  platform::Host& host;

  // Replaces the status text (the form's Text1); UTF-8.
  void SetStatus(std::string text) { setStatus_(std::move(text)); }
  // The points where a step lets the window system process pending events.
  void LetWindowSystemWork() { host.ProcessEvents(); }
  // A step without the failure rule ends with a message box saying what failed.
  void Fail(const std::string& what) { host.MessageBox(what); }

  // The pool the step's per-entity work runs on (TaskPool::Threads()
  // threads), made at its first use and ended with the step.
  TaskPool& pool() {
    if (!pool_) pool_ = std::make_unique<TaskPool>();
    return *pool_;
  }

 private:
  std::function<void(std::string)> setStatus_;
  std::unique_ptr<TaskPool> pool_;
};

}  // namespace kvl::prep
