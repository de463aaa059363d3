// What every step of a preparation form works with besides its form's
// state: the drive, the window-system services and the status text. A step
// takes this, its form's state struct and the control values the form
// passes, so that it can be run and tested without a form.
#pragma once

#include <cstddef>
#include <cstdint>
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
              const StepRow* row = nullptr);
  ~StepContext();
  StepContext(const StepContext&) = delete;
  StepContext& operator=(const StepContext&) = delete;

  platform::Drive& drive;
  platform::Host& host;

  const StepRow* row() const { return row_; }

  // Replaces the status text (the form's Text1); UTF-8.
  void SetStatus(std::string text) { setStatus_(std::move(text)); }
  // The points where a step lets the window system process pending events.
  void LetWindowSystemWork() { host.ProcessEvents(); }
  // How far the step has come, for the front end's status line: `done` of
  // `total` units of its row. Atomics only, cheap enough for every entity.
  void Progress(std::uint64_t done, std::uint64_t total) { host.progress().Count(done, total); }
  // A stretch without a count, named by a literal: "並べ替え中".
  template <std::size_t N>
  void Phase(const char (&phase)[N]) {
    host.progress().Phase(phase);
  }
  // A step on the pool says only its total: the entities the pool finishes
  // from here on are its count.
  void Total(std::uint64_t total);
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
  bool countedByPool_ = false;
  std::unique_ptr<TaskPool> pool_;
};

}  // namespace kvl::prep
