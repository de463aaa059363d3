// Toolkit-free forms and controls. A form holds its controls and hands each
// click to its step; a front end (the Qt window or the headless command line)
// shows the controls, forwards the operator's actions and provides the
// window-system services of Host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace kvl::platform {

class Form;
class Host;

enum class ControlKind { kButton, kText, kLabel, kProgressBar, kTimer, kList, kGrid, kOption, kFrame };

class Control {
 public:
  Control(Form& form, ControlKind kind, std::string name);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  Form& form() const { return form_; }

 protected:
  void Changed();

 private:
  Form& form_;
  ControlKind kind_;
  std::string name_;
};

// A command button. Step buttons share the program's busy guard: while any
// step runs (including while it lets the window system work), no other step
// of any form starts; each step runs through Host::RunStep.
class CommandButton : public Control {
 public:
  CommandButton(Form& form, std::string name, std::string caption, std::string alias = {}, bool step = true);

  const std::string& caption() const { return caption_; }
  const std::string& alias() const { return alias_; }
  bool step() const { return step_; }
  // A step that touches no data-folder file (the client's settings) runs
  // without the program's step guard.
  void SetGuarded(bool guarded) { guarded_ = guarded; }
  bool guarded() const { return guarded_; }
  // Disabled while another step runs.
  bool enabled() const;

  std::function<void()> onClick;
  // Presses the button; ignored while a step runs.
  void Click();

 private:
  std::string caption_;
  std::string alias_;
  bool step_;
  bool guarded_ = true;
};

// Texts of text boxes and labels are the program's own (UTF-8).
class TextBox : public Control {
 public:
  TextBox(Form& form, std::string name, std::string text = {}, bool multiline = false);
  const std::string& text() const { return text_; }
  bool multiline() const { return multiline_; }
  void SetText(std::string text);
  // The operator typed: no notification back to the front end.
  void Type(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
  bool multiline_;
};

class Label : public Control {
 public:
  Label(Form& form, std::string name, std::string caption = {});
  const std::string& caption() const { return caption_; }
  void SetCaption(std::string caption);

 private:
  std::string caption_;
};

// The bar's range and value are single-precision numbers.
class ProgressBar : public Control {
 public:
  ProgressBar(Form& form, std::string name);
  float min() const { return min_; }
  float max() const { return max_; }
  float value() const { return value_; }
  void SetRange(float min, float max);
  // A value outside the range is brought into it.
  void SetValue(float value);

 private:
  float min_ = 0, max_ = 100, value_ = 0;
};

// The front end calls Tick every interval while the timer is enabled and its
// form is shown.
class Timer : public Control {
 public:
  Timer(Form& form, std::string name);
  int interval() const { return interval_; }
  bool enabled() const { return enabled_; }
  void SetInterval(int ms);
  void SetEnabled(bool enabled);
  std::function<void()> onTimer;
  void Tick();

 private:
  int interval_ = 0;
  bool enabled_ = false;
};

// Items are raw bytes (Shift-JIS); only display decodes.
class ListBox : public Control {
 public:
  ListBox(Form& form, std::string name);
  const std::vector<std::string>& items() const { return items_; }
  int selected() const { return selected_; }
  void AddItem(std::string item);
  void Clear();
  std::function<void()> onClick;
  // Selects item `index` and runs the click as a step; ignored while a step runs.
  void Click(int index);

 private:
  std::vector<std::string> items_;
  int selected_ = -1;
};

// A grid of raw-byte cells with fixed rows and columns from the design.
class Grid : public Control {
 public:
  Grid(Form& form, std::string name, int rows, int cols, int fixedRows, int fixedCols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int fixedRows() const { return fixedRows_; }
  int fixedCols() const { return fixedCols_; }
  void SetCols(int cols);
  const std::string& TextMatrix(int row, int col) const;
  void SetTextMatrix(int row, int col, std::string text);
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  // Front ends redraw once after a step changed many cells.
  void Refresh() { Changed(); }

 private:
  int rows_, cols_, fixedRows_, fixedCols_;
  // Empty until a cell is first set: a grid of thousands of rows may never
  // be filled.
  std::vector<std::string> cells_;
  std::vector<int> widths_;
};

// A captioned frame; the option buttons that follow it in the form's
// control order, up to the next frame, are shown within it.
class Frame : public Control {
 public:
  Frame(Form& form, std::string name, std::string caption);
  const std::string& caption() const { return caption_; }

 private:
  std::string caption_;
};

class OptionButton : public Control {
 public:
  OptionButton(Form& form, std::string name, std::string caption);
  const std::string& caption() const { return caption_; }
  bool value() const { return value_; }
  // Selecting one option of a form clears the others.
  void SetValue(bool value);

 private:
  std::string caption_;
  bool value_ = false;
};

// What a front end watches of a form.
class FormView {
 public:
  virtual ~FormView() = default;
  virtual void ControlChanged(Control& control) = 0;
  virtual void FormClosed(Form& form) = 0;
  virtual void BusyChanged(bool busy) = 0;
  // The form is being destroyed; the view must not touch it any more.
  virtual void FormDestroyed(Form& form) = 0;
};

class Form {
 public:
  Form(Host& host, std::string name, std::string caption);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }
  const std::string& caption() const { return caption_; }
  Host& host() const { return host_; }
  const std::vector<Control*>& controls() const { return controls_; }
  Control* Find(const std::string& name) const;

  // Runs when the form is shown; a load that fails closes the form again.
  virtual void Load() {}
  void Close();
  bool closed() const { return closed_; }

  // The button that the interrupt signal presses on the command line; in a
  // window only a click or a key on the button itself presses it.
  CommandButton* cancelButton() const { return cancel_; }
  void SetCancelButton(CommandButton* button) { cancel_ = button; }

  void SetView(FormView* view) { view_ = view; }
  FormView* view() const { return view_; }

 private:
  friend class Control;
  Host& host_;
  std::string name_;
  std::string caption_;
  std::vector<Control*> controls_;
  CommandButton* cancel_ = nullptr;
  FormView* view_ = nullptr;
  bool closed_ = false;
};

// The control whose press runs a step, by its form's and its own name: the
// row of the form's step table that describes the step.
struct StepTrigger {
  std::string_view form;
  std::string_view control;
};

// What a program does around each of its steps: the front end installs one
// with the program's drive (the data folder's lock, the check of the drive's
// folder indexes). Steps nested in a step run inside the outer one's guard.
class StepGuard {
 public:
  virtual ~StepGuard() = default;
  // Before the step `trigger` runs; a failure is shown in one message box
  // and the step does not run.
  virtual Status Enter(const StepTrigger& trigger) = 0;
  // After a step that Enter let run, also one that ended by an exception.
  virtual void Leave() = 0;
  // Before Leave, when an exception ended the step or a step nested in it:
  // the step was abandoned, not ended.
  virtual void Abandon() {}
};

// The window-system services that forms use. One per program.
class Host {
 public:
  virtual ~Host() = default;

  // A message box with the text alone and an OK button; returns when closed.
  virtual void MessageBox(const std::string& text) = 0;
  // Lets the window system process pending events.
  virtual void ProcessEvents() = 0;
  // Shows `form` modally (its Load first) and returns when it has closed.
  virtual void ShowModal(Form& form) = 0;
  // Shows a new form without owner and not modally; the host keeps it.
  virtual void ShowModeless(std::unique_ptr<Form> form) = 0;
  // A folder chosen by the operator, or nullopt; the chooser opens at
  // `start` (empty: where the host likes).
  virtual std::optional<std::filesystem::path> ChooseFolder(const std::string& title,
                                                            const std::filesystem::path& start) = 0;

  // Runs one step, the press of `trigger`, named `name` (its caption) in
  // messages: inside the step guard, and with an exception that escapes the
  // step shown as one message box, after which the program goes on.
  void RunStep(const StepTrigger& trigger, const std::string& name, const std::function<void()>& step);
  void SetStepGuard(StepGuard* guard) { guard_ = guard; }
  // How many steps the guard has refused so far, with those that refused
  // what they were given (CountRefused).
  int refusedSteps() const { return refused_; }
  // A step that refused what it was given (a folder that holds no delivery)
  // counts as one the guard refused: headless, the words after it would
  // have counted on it.
  void CountRefused() { ++refused_; }

  // The program-wide busy guard of the step buttons.
  bool busy() const { return busy_; }
  void SetBusy(bool busy);
  // Views are told when the guard changes.
  void AddView(FormView* view);
  void RemoveView(FormView* view);

 protected:
  // Runs the whole of an outermost step (the guard, the step and its failure
  // message) and returns when it has ended. A window front end runs it on a
  // thread of its own so that its windows stay drawn meanwhile.
  virtual void RunOutermost(const std::function<void()>& work) { work(); }

 private:
  bool busy_ = false;
  std::vector<FormView*> views_;
  StepGuard* guard_ = nullptr;
  int stepDepth_ = 0;
  int refused_ = 0;
};

// Holds the busy guard for the length of one step.
class BusyScope {
 public:
  explicit BusyScope(Host& host) : host_(host) { host_.SetBusy(true); }
  ~BusyScope() { host_.SetBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  Host& host_;
};

}  // namespace kvl::platform
