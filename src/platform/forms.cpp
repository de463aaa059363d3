/*
 * Controls keep their own state, and the setters that call Changed pass the control on to the
 * form's view when one is attached. Each control enters itself in its form's list, which name
 * lookup, option exclusion and closing walk. List clicks and guarded step buttons turn away while
 * the host is busy, then run their handler through Host::RunStep, which turns exceptions into a
 * message box. The host also tells its views when the busy state flips.
 */
#include "platform/forms.h"

#include <algorithm>
#include <exception>
#include <new>

#include "platform/messages.h"

namespace kvl::platform {

// The form holds this raw pointer, so a control must stay at its address while the form uses its
// list. Construction order is the order Find searches in.
Control::Control(Form& form, ControlKind kind, std::string name) : form_(form), kind_(kind), name_(std::move(name)) {
  form_.controls_.push_back(this);
}

void Control::Changed() {
  if (FormView* v = form_.view()) v->ControlChanged(*this);
}

CommandButton::CommandButton(Form& form, std::string name, std::string caption, std::string alias, bool step)
    : Control(form, ControlKind::kButton, std::move(name)),
      caption_(std::move(caption)),
      alias_(std::move(alias)),
      step_(step) {}

bool CommandButton::enabled() const { return !step_ || !form().host().busy(); }

// A non-step button runs its handler even while the host is busy. An unguarded step holds the busy
// scope but bypasses RunStep, so its exceptions reach the caller and no step guard is entered.
void CommandButton::Click() {
  if (!onClick) return;
  if (!step_) {
    onClick();
    return;
  }
  // A click that arrives while a step lets the window system work would run
  // a second step on the same buffers and files.
  if (form().host().busy()) return;
  BusyScope busy(form().host());
  if (!guarded_) {
    onClick();
    return;
  }
  form().host().RunStep({form().name(), name()}, caption_.empty() ? name() : caption_, onClick);
}

TextBox::TextBox(Form& form, std::string name, std::string text, bool multiline)
    : Control(form, ControlKind::kText, std::move(name)), text_(std::move(text)), multiline_(multiline) {}

void TextBox::SetText(std::string text) {
  text_ = std::move(text);
  Changed();
}

Label::Label(Form& form, std::string name, std::string caption)
    : Control(form, ControlKind::kLabel, std::move(name)), caption_(std::move(caption)) {}

void Label::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed();
}

ProgressBar::ProgressBar(Form& form, std::string name) : Control(form, ControlKind::kProgressBar, std::move(name)) {}

// A maximum below the minimum is raised to it, as std::clamp needs ordered bounds: SetRange(10, 5)
// gives 10..10, and a value of 0 becomes 10.
void ProgressBar::SetRange(float min, float max) {
  min_ = min;
  max_ = std::max(min, max);
  value_ = std::clamp(value_, min_, max_);
  Changed();
}

void ProgressBar::SetValue(float value) {
  value_ = std::clamp(value, min_, max_);
  Changed();
}

Timer::Timer(Form& form, std::string name) : Control(form, ControlKind::kTimer, std::move(name)) {}

void Timer::SetInterval(int ms) {
  interval_ = ms;
  Changed();
}

void Timer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

// Close disables the timers, but the closed() test also silences one enabled again afterwards.
void Timer::Tick() {
  if (enabled_ && onTimer && !form().closed()) onTimer();
}

ListBox::ListBox(Form& form, std::string name) : Control(form, ControlKind::kList, std::move(name)) {}

void ListBox::AddItem(std::string item) {
  items_.push_back(std::move(item));
  Changed();
}

void ListBox::Clear() {
  items_.clear();
  selected_ = -1;
  Changed();
}

void ListBox::Click(int index) {
  if (form().host().busy()) return;
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  // Set before the handler runs, so it can read the clicked row; the selection moves even without
  // a handler.
  selected_ = index;
  if (!onClick) return;
  BusyScope busy(form().host());
  form().host().RunStep({form().name(), name()}, DisplayName(items_[static_cast<std::size_t>(index)]), onClick);
}

Grid::Grid(Form& form, std::string name, int rows, int cols, int fixedRows, int fixedCols)
    : Control(form, ControlKind::kGrid, std::move(name)),
      rows_(rows),
      cols_(cols),
      fixedRows_(fixedRows),
      fixedCols_(fixedCols),
      widths_(static_cast<std::size_t>(cols), 0) {}

// Cells lie row by row, so a new width moves them: going from 3 columns to 2, cell (1, 0) moves
// from index 3 to 2. cols_ still holds the old width during the copy and is assigned last.
void Grid::SetCols(int cols) {
  if (cols < 1) cols = 1;
  if (!cells_.empty()) {
    std::vector<std::string> cells(static_cast<std::size_t>(rows_ * cols));
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < std::min(cols, cols_); ++c)
        cells[static_cast<std::size_t>(r * cols + c)] = std::move(cells_[static_cast<std::size_t>(r * cols_ + c)]);
    cells_ = std::move(cells);
  }
  widths_.resize(static_cast<std::size_t>(cols), 0);
  cols_ = cols;
  Changed();
}

// The reference points into the cell store, so SetCols invalidates it.
const std::string& Grid::TextMatrix(int row, int col) const {
  static const std::string kEmpty;
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_ || cells_.empty()) return kEmpty;
  return cells_[static_cast<std::size_t>(row * cols_ + col)];
}

void Grid::SetTextMatrix(int row, int col, std::string text) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  // The store is allocated at the first non-empty text; blanking cells of an unused grid costs
  // nothing.
  if (cells_.empty()) {
    if (text.empty()) return;
    cells_.resize(static_cast<std::size_t>(rows_ * cols_));
  }
  cells_[static_cast<std::size_t>(row * cols_ + col)] = std::move(text);
}

int Grid::ColWidth(int col) const {
  return col >= 0 && col < cols_ ? widths_[static_cast<std::size_t>(col)] : 0;
}

void Grid::SetColWidth(int col, int width) {
  if (col >= 0 && col < cols_) widths_[static_cast<std::size_t>(col)] = width;
}

Frame::Frame(Form& form, std::string name, std::string caption)
    : Control(form, ControlKind::kFrame, std::move(name)), caption_(std::move(caption)) {}

OptionButton::OptionButton(Form& form, std::string name, std::string caption)
    : Control(form, ControlKind::kOption, std::move(name)), caption_(std::move(caption)) {}

// The group is the whole form, whatever frames it has. Switching a button off selects no other, so
// none may be on.
void OptionButton::SetValue(bool value) {
  value_ = value;
  if (value) {
    for (Control* c : form().controls())
      if (c != this && c->kind() == ControlKind::kOption) {
        auto* other = static_cast<OptionButton*>(c);
        if (other->value_) {
          other->value_ = false;
          other->Changed();
        }
      }
  }
  Changed();
}

Form::Form(Host& host, std::string name, std::string caption)
    : host_(host), name_(std::move(name)), caption_(std::move(caption)) {}

Form::~Form() {
  if (view_) view_->FormDestroyed(*this);
}

Control* Form::Find(const std::string& name) const {
  for (Control* c : controls_)
    if (c->name() == name) return c;
  return nullptr;
}

void Form::Close() {
  if (closed_) return;
  // Set first, so a Close called again from a view callback returns at once.
  closed_ = true;
  for (Control* c : controls_)
    if (c->kind() == ControlKind::kTimer) static_cast<Timer*>(c)->SetEnabled(false);
  if (view_) view_->FormClosed(*this);
}

void Host::SetBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  // BusyChanged must not add or remove views, which would invalidate this loop's iterator.
  for (FormView* v : views_) v->BusyChanged(busy);
}

// Only the outermost step enters the guard and goes through RunOutermost; a step started inside
// it, at depth 2, runs directly.
void Host::RunStep(const StepTrigger& trigger, const std::string& name, const std::function<void()>& step) {
  struct Depth {
    explicit Depth(int& depth) : depth_(depth) { ++depth_; }
    ~Depth() { --depth_; }
    int& depth_;
  } depth(stepDepth_);
  const bool outermost = stepDepth_ == 1;
  const bool guarded = guard_ && outermost;
  // Captures locals by reference, so it must not be called after RunStep returns.
  auto work = [&] {
    std::string failure;
    try {
      bool refused = false;
      if (guarded) {
        // A refusal skips both the step and Leave, and its reason is shown like a failure.
        if (Status entered = guard_->Enter(trigger); !entered) {
          ++refused_;
          refused = true;
          failure = entered.why();
        }
      }
      if (!refused) {
        // Built only after Enter succeeded. Abandon is called in the inner catch, before unwinding
        // reaches Leave.
        struct Leave {
          StepGuard* guard;
          ~Leave() {
            if (guard) guard->Leave();
          }
        } leave{guarded ? guard_ : nullptr};
        try {
          step();
        } catch (...) {
          // A nested step's guard is its outermost step's.
          if (guard_) guard_->Abandon();
          // Caught by the handlers below, so a failed nested step does not stop the outer one,
          // though the guard is already abandoned.
          throw;
        }
      }
    } catch (const std::bad_alloc&) {
      failure = name + " を中断しました: メモリが足りません";
    } catch (const std::exception& e) {
      failure = name + " を中断しました: 予期しないエラーです（" + DisplayName(e.what()) + "）";
    } catch (...) {
      failure = name + " を中断しました: 予期しないエラーです";
    }
    // Shown once the exception is done with, so the message box has the memory
    // a failed allocation gave back.
    if (!failure.empty()) MessageBox(failure);
  };
  if (outermost) {
    RunOutermost(work);
  } else {
    work();
  }
}

void Host::AddView(FormView* view) { views_.push_back(view); }

// A view must be removed before it is destroyed, since SetBusy calls every listed one.
void Host::RemoveView(FormView* view) { std::erase(views_, view); }

}  // namespace kvl::platform
