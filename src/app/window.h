// The Qt 6 window front end: one small desktop window per form, the modal
// forms as dialogs over their owner, message boxes as QMessageBox.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"

class QWidget;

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

 private:
  // Destroys a closed modeless form with its window.
  void Release(const platform::Form* form);

  std::string title_;
  std::vector<std::unique_ptr<FormWindow>> windows_;
  std::vector<std::unique_ptr<QWidget>> widgets_;
  std::vector<std::unique_ptr<platform::Form>> owned_;
  QWidget* main_ = nullptr;
};

// Runs the program in a window until its start form is closed.
int RunWindow(const Program& program, const Options& options, int argc, char** argv);

}  // namespace kvl::app
