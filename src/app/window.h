// The Qt 6 window front end: one small desktop window per form, the modal
// forms as dialogs over their owner, message boxes as MessageDialog.
//
// A step runs on a thread of its own while the window thread goes on
// drawing. Every call of the step into the host and every change of a
// control it makes is handed to the window thread, and the step waits until
// it is done there, so that the step sees what it would see on one thread;
// the busy guard keeps every other step from starting meanwhile.
#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"

class QObject;

namespace kvl::app {

// The window for one form, kept in step with its controls.
class FormWindow;

class WindowHost : public platform::Host {
 public:
  explicit WindowHost(std::string title);
  ~WindowHost() override;

  void MessageBox(const std::string& text) override;
  void ProcessEvents() override;
  void ShowModal(platform::Form& form) override;
  void ShowModeless(std::unique_ptr<platform::Form> form) override;
  std::optional<std::filesystem::path> ChooseFolder(const std::string& title, const std::filesystem::path& start) override;

  // Shows the start form as the main window (the host does not own it).
  QWidget* ShowMain(platform::Form& form);
  // The window of a form currently shown, for tests.
  QWidget* WindowOf(const platform::Form& form) const;

  // Runs `work` on the window thread and returns when it is done there; an
  // exception it throws is thrown again here.
  void OnWindowThread(const std::function<void()>& work);
  // Form timers tick only while no step runs or while the step waits for
  // the window thread, as they would on one thread.
  bool TimersMayTick() const { return !stepRunning_ || handedOver_ > 0; }
  bool stepRunning() const { return stepRunning_; }

 protected:
  void RunOutermost(const std::function<void()>& work) override;

 private:
  friend class FormWindow;
  // Destroys a closed modeless form with its window.
  void Release(const platform::Form* form);
  // The operator closes `widget` while a step runs: it closes when the step
  // has ended. False when it may close now.
  bool HoldClose(QWidget* widget);
  void CloseHeld();

  std::string title_;
  std::vector<std::unique_ptr<FormWindow>> windows_;
  std::vector<std::unique_ptr<QWidget>> widgets_;
  std::vector<std::unique_ptr<platform::Form>> owned_;
  QWidget* main_ = nullptr;

  bool stepRunning_ = false;
  int handedOver_ = 0;
  std::chrono::steady_clock::time_point lastPause_;
  std::unique_ptr<QObject> closeFilter_;
  std::vector<QPointer<QWidget>> heldCloses_;
  std::unique_ptr<QWidget> waitNote_;
};

// Runs the program in a window until its start form is closed.
int RunWindow(const Program& program, const Options& options, int argc, char** argv);

}  // namespace kvl::app
