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

struct StepRow;

class StepContext {
 public:
  // `row` is the step's row of its form's step table, when it runs as one.
  StepContext(platform::Drive& drive, platform::Host& host, std::function<void(std::string)> setStatus,
              const StepRow* row = nullptr)
      : drive(drive), host(host), setStatus_(std::move(setStatus)), row_(row) {}

  platform::Drive& drive;
  platform::Host& host;

  const StepRow* row() const { return row_; }

  // Replaces the status text (the form's Text1); UTF-8.
  void SetStatus(std::string text) { setStatus_(std::move(text)); }
  // The points where a step lets the window system process pending events.
  void LetWindowSystemWork() { host.ProcessEvents(); }
  // A step without the failure rule ends with a message box saying what failed.
  void Fail(const std::string& what) { host.MessageBox(what); }
  // One message box naming the data folder, or the folders of the row, that
  // do not exist; at most once a step, and only for a row whose failure rule
  // names missing folders. A step calls it where the box must come before
  // its own list of failures; otherwise it comes after the step.
  void NameMissingFolders();

  // The pool the step's per-entity work runs on (TaskPool::Threads()
  // threads), made at its first use and ended with the step.
  TaskPool& pool() {
    if (!pool_) pool_ = std::make_unique<TaskPool>();
    return *pool_;
  }

 private:
  std::function<void(std::string)> setStatus_;
  const StepRow* row_;
  bool foldersNamed_ = false;
  std::unique_ptr<TaskPool> pool_;
};

}  // namespace kvl::prep
