#include "app/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "app/data_folder_guard.h"
#include "app/grid_window.h"
#include "app/message_window.h"
#include "platform/sjis.h"

namespace kvl::app {

using platform::CommandButton;
using platform::Control;
using platform::ControlKind;
using platform::Form;

namespace {

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
QString Raw(const std::string& sjis) { return Q(platform::ToDisplay(sjis)); }

bool OnWindowThreadNow() {
  const QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

// The plain arrow over a box or dialog that a step opens while the rest of
// the program shows the busy cursor.
class ArrowCursor {
 public:
  explicit ArrowCursor(bool busy) : busy_(busy) {
    if (busy_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~ArrowCursor() {
    if (busy_) QApplication::restoreOverrideCursor();
  }
  ArrowCursor(const ArrowCursor&) = delete;
  ArrowCursor& operator=(const ArrowCursor&) = delete;

 private:
  bool busy_;
};

// Holds back the operator's close of a form's window while a step runs.
class CloseFilter : public QObject {
 public:
  explicit CloseFilter(std::function<bool(QWidget*)> hold) : hold_(std::move(hold)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
    if (!hold_(static_cast<QWidget*>(watched))) return false;
    event->ignore();
    return true;
  }

 private:
  std::function<bool(QWidget*)> hold_;
};

// Lets a form's window be closed by the operator like a form.
class FormDialog : public QDialog {
 public:
  explicit FormDialog(Form& form, QWidget* parent) : QDialog(parent), form_(form) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (!form_.closed()) form_.Close();
    QDialog::closeEvent(e);
  }
  // Escape leaves a form open: only its own buttons end it (a download
  // ends by キャンセル alone).
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) return;
    QDialog::keyPressEvent(e);
  }
  void reject() override {
    if (!form_.closed()) form_.Close();
  }

 private:
  Form& form_;
};

// A modeless form's window: closing it closes the form.
class FormWidget : public QWidget {
 public:
  explicit FormWidget(Form& form) : QWidget(nullptr, Qt::Window), form_(&form) {}
  void Forget() { form_ = nullptr; }
  std::function<void()> onClosed;

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (form_ && !form_->closed()) form_->Close();
    QWidget::closeEvent(e);
    if (onClosed) onClosed();
  }

 private:
  Form* form_;
};

// Return presses the focused button, as Space does.
class FormButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat() &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      click();
      return;
    }
    QPushButton::keyPressEvent(e);
  }
};

// A label never widens its window: a text longer than the room it has (a
// long delivery path) is shown cut in the middle, or where `cut` says, and
// whole as its tooltip.
class FormLabel : public QLabel {
 public:
  explicit FormLabel(QWidget* parent, Qt::TextElideMode cut = Qt::ElideMiddle) : QLabel(parent), cut_(cut) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  void SetFull(const QString& text) {
    full_ = text;
    Fit();
  }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    Fit();
  }

 private:
  void Fit() {
    const QString shown = fontMetrics().elidedText(full_, cut_, contentsRect().width());
    if (shown != text()) setText(shown);
    setToolTip(shown == full_ ? QString() : full_);
  }
  Qt::TextElideMode cut_;
  QString full_;
};

// Where a form's controls go: the buttons in a near-square block on top, the
// other controls below it in the controls' order. A list and a grid stand
// side by side, the list on the left; the options stand in a row, within the
// frame that precedes them.
class FormLayout {
 public:
  FormLayout(QWidget* widget, const std::vector<Control*>& controls)
      : outer_(new QVBoxLayout(widget)), buttons_(new QGridLayout) {
    outer_->addLayout(buttons_);
    int count = 0;
    bool list = false, grid = false;
    for (const Control* c : controls) {
      count += c->kind() == ControlKind::kButton ? 1 : 0;
      list = list || c->kind() == ControlKind::kList;
      grid = grid || c->kind() == ControlKind::kGrid;
    }
    columns_ = std::max(1, static_cast<int>(std::ceil(std::sqrt(count))));
    sideBySide_ = list && grid;
  }

  void AddButton(QWidget* q) {
    buttons_->addWidget(q, at_ / columns_, at_ % columns_);
    ++at_;
  }
  void AddBelow(QWidget* q) { outer_->addWidget(q); }
  void AddPane(QWidget* q, int stretch) {
    if (!sideBySide_) {
      outer_->addWidget(q, stretch);
      return;
    }
    if (!panes_) {
      panes_ = new QHBoxLayout;
      outer_->addLayout(panes_, 1);
    }
    panes_->addWidget(q, stretch);
  }
  void AddFrame(QGroupBox* frame) {
    options_ = new QHBoxLayout(frame);
    // Side by side from the left: a wide form must not spread them apart,
    // where a click between label and label would miss.
    options_->setAlignment(Qt::AlignLeft);
    outer_->addWidget(frame);
  }
  void AddOption(QWidget* q) {
    if (!options_) {
      options_ = new QHBoxLayout;
      options_->setAlignment(Qt::AlignLeft);
      outer_->addLayout(options_);
    }
    options_->addWidget(q);
  }

 private:
  QVBoxLayout* outer_;
  QGridLayout* buttons_;
  int columns_ = 1;
  int at_ = 0;
  bool sideBySide_ = false;
  QHBoxLayout* panes_ = nullptr;
  QHBoxLayout* options_ = nullptr;
};

}  // namespace

class FormWindow : public platform::FormView {
 public:
  FormWindow(Form& form, QWidget* widget, WindowHost& host) : form_(&form), widget_(widget), host_(host) {
    widget_->setWindowTitle(Q(form.caption()));
    widget_->setObjectName(Q(form.name()));
    constexpr int kListBatchMs = 50;
    listFlush_.setSingleShot(true);
    listFlush_.setInterval(kListBatchMs);
    QObject::connect(&listFlush_, &QTimer::timeout, [this] { FlushLists(); });
    Build();
    Size();
    form_->SetView(this);
    host_.AddView(this);
  }
  ~FormWindow() override {
    host_.RemoveView(this);
    if (form_) form_->SetView(nullptr);
    for (auto& [timer, q] : timers_) q->stop();
  }

  QWidget* widget() const { return widget_; }
  const Form* form() const { return form_; }
  // The running step's line below the controls; empty between steps.
  void ShowProgress(const QString& text) { progress_->SetFull(text); }

  // Shows the items a step has added since the last batch.
  void FlushLists() {
    for (auto& [q, pending] : pendingItems_) {
      if (!pending.isEmpty()) q->addItems(pending);
      pending.clear();
    }
  }

  // A step changes controls on its own thread: the window follows on the
  // window thread while the step waits.
  void FormDestroyed(Form& form) override {
    host_.OnWindowThread([&] { Destroyed(form); });
  }
  void ControlChanged(Control& c) override {
    host_.OnWindowThread([&] { Update(c); });
  }
  void FormClosed(Form& form) override {
    host_.OnWindowThread([&] { Closed(form); });
  }
  void BusyChanged(bool busy) override {
    host_.OnWindowThread([&] { Busy(busy); });
  }

 private:
  void Destroyed(Form&) {
    form_ = nullptr;
    if (auto* w = dynamic_cast<FormWidget*>(widget_)) w->Forget();
    for (auto& [timer, q] : timers_) q->stop();
    timers_.clear();
    buttons_.clear();
    listFlush_.stop();
    pendingItems_.clear();
    lists_.clear();
    widgets_.clear();
  }

  void Closed(Form&) {
    for (auto& [timer, q] : timers_) q->stop();
    if (auto* d = dynamic_cast<QDialog*>(widget_)) {
      d->done(0);
    } else {
      widget_->close();
    }
  }
  void Busy(bool) {
    if (!form_) return;
    const bool busy = host_.busy();
    for (auto& [button, q] : buttons_) q->setEnabled(button->enabled());
    for (auto& [list, q] : lists_) q->setEnabled(!busy);
    // What the operator types or chooses while a step runs would change the
    // values the step was pressed with.
    for (auto& [control, q] : widgets_) {
      if (control->kind() == ControlKind::kOption) q->setEnabled(!busy);
      if (auto* e = dynamic_cast<QLineEdit*>(q)) e->setReadOnly(busy);
      if (auto* p = dynamic_cast<QPlainTextEdit*>(q)) p->setReadOnly(busy);
    }
  }

  // Wide enough for the title; a form with a grid opens large enough for a
  // screenful of its cells.
  void Size() {
    constexpr int kTitleBarButtons = 140;
    const int title = widget_->fontMetrics().horizontalAdvance(widget_->windowTitle()) + kTitleBarButtons;
    widget_->setMinimumWidth(std::max(widget_->minimumSizeHint().width(), title));
    bool grid = false;
    for (Control* c : form_->controls()) grid = grid || c->kind() == ControlKind::kGrid;
    if (!grid) return;
    QSize size(1100, 800);
    if (const QScreen* screen = widget_->screen()) size = size.boundedTo(screen->availableSize() * 0.9);
    widget_->resize(size.expandedTo(widget_->minimumSizeHint()));
  }

  void Build() {
    FormLayout layout(widget_, form_->controls());
    // Made in the controls' order, which Tab follows.
    for (Control* c : form_->controls()) Place(*c, layout);
    for (Control* c : form_->controls()) Update(*c);
    // Cut on the left in a narrow window: the count is what changes.
    progress_ = new FormLabel(widget_, Qt::ElideLeft);
    progress_->setObjectName("progressLine");
    // Its line keeps its room between steps: the form does not jump.
    progress_->setMinimumHeight(progress_->fontMetrics().height());
    layout.AddBelow(progress_);
  }

  void Place(Control& c, FormLayout& layout) {
    switch (c.kind()) {
      case ControlKind::kButton:
        layout.AddButton(MakeButton(static_cast<CommandButton&>(c)));
        break;
      case ControlKind::kText:
        layout.AddBelow(Keep(c, MakeText(static_cast<platform::TextBox&>(c))));
        break;
      case ControlKind::kLabel:
        layout.AddBelow(Keep(c, new FormLabel(widget_)));
        break;
      case ControlKind::kProgressBar: {
        auto* q = new QProgressBar(widget_);
        q->setTextVisible(false);
        layout.AddBelow(Keep(c, q));
        break;
      }
      case ControlKind::kTimer:
        MakeTimer(static_cast<platform::Timer&>(c));
        break;
      case ControlKind::kList:
        layout.AddPane(MakeList(static_cast<platform::ListBox&>(c)), 0);
        break;
      case ControlKind::kGrid:
        layout.AddPane(Keep(c, new GridView(widget_)), 1);
        break;
      case ControlKind::kFrame: {
        auto* q = new QGroupBox(Q(static_cast<platform::Frame&>(c).caption()), widget_);
        layout.AddFrame(static_cast<QGroupBox*>(Keep(c, q)));
        break;
      }
      case ControlKind::kOption:
        layout.AddOption(Keep(c, MakeOption(static_cast<platform::OptionButton&>(c))));
        break;
    }
  }

  // Names the window of a control and keeps it for the control's updates.
  QWidget* Keep(Control& c, QWidget* q) {
    q->setObjectName(Q(c.name()));
    widgets_[&c] = q;
    return q;
  }

  QPushButton* MakeButton(CommandButton& b) {
    auto* q = new FormButton(Q(b.caption()), widget_);
    q->setObjectName(Q(b.name()));
    // No button of a form is its default: Return in a text box presses none.
    q->setAutoDefault(false);
    QObject::connect(q, &QPushButton::clicked, [&b] { b.Click(); });
    buttons_[&b] = q;
    return q;
  }

  QWidget* MakeText(platform::TextBox& t) {
    if (t.multiline()) {
      auto* e = new QPlainTextEdit(widget_);
      QObject::connect(e, &QPlainTextEdit::textChanged, [&t, e] { t.Type(e->toPlainText().toStdString()); });
      return e;
    }
    auto* e = new QLineEdit(widget_);
    QObject::connect(e, &QLineEdit::textEdited, [&t](const QString& s) { t.Type(s.toStdString()); });
    return e;
  }

  void MakeTimer(platform::Timer& t) {
    auto q = std::make_unique<QTimer>();
    QObject::connect(q.get(), &QTimer::timeout, [this, &t] {
      if (host_.TimersMayTick()) t.Tick();
    });
    timers_[&t] = std::move(q);
  }

  QListWidget* MakeList(platform::ListBox& l) {
    auto* q = new QListWidget(widget_);
    q->setObjectName(Q(l.name()));
    // Items of one line each: laying out many of them stays quick.
    q->setUniformItemSizes(true);
    QObject::connect(q, &QListWidget::itemClicked, [&l, q](QListWidgetItem* item) { l.Click(q->row(item)); });
    lists_[&l] = q;
    return q;
  }

  QRadioButton* MakeOption(platform::OptionButton& o) {
    auto* q = new QRadioButton(Q(o.caption()), widget_);
    QObject::connect(q, &QRadioButton::toggled, [&o](bool on) {
      if (on && !o.value()) o.SetValue(true);
    });
    return q;
  }

  void Update(Control& c) {
    switch (c.kind()) {
      case ControlKind::kButton:
        if (auto it = buttons_.find(static_cast<CommandButton*>(&c)); it != buttons_.end())
          it->second->setEnabled(it->first->enabled());
        break;
      case ControlKind::kText: {
        auto& t = static_cast<platform::TextBox&>(c);
        QWidget* q = widgets_[&c];
        if (auto* e = dynamic_cast<QLineEdit*>(q)) {
          e->setText(Q(t.text()));
        } else if (auto* p = dynamic_cast<QPlainTextEdit*>(q)) {
          const QSignalBlocker block(p);
          p->setPlainText(Q(t.text()));
        }
        break;
      }
      case ControlKind::kLabel:
        static_cast<FormLabel*>(widgets_[&c])->SetFull(Q(static_cast<platform::Label&>(c).caption()));
        break;
      case ControlKind::kProgressBar: {
        auto& bar = static_cast<platform::ProgressBar&>(c);
        auto* q = static_cast<QProgressBar*>(widgets_[&c]);
        q->setRange(static_cast<int>(bar.min()), static_cast<int>(bar.max()));
        q->setValue(static_cast<int>(bar.value()));
        break;
      }
      case ControlKind::kTimer: {
        auto* t = static_cast<platform::Timer*>(&c);
        QTimer* q = timers_[t].get();
        q->setInterval(t->interval());
        if (t->enabled() && !form_->closed()) {
          if (!q->isActive()) q->start();
        } else {
          q->stop();
        }
        break;
      }
      case ControlKind::kList: {
        auto& l = static_cast<platform::ListBox&>(c);
        QListWidget* q = lists_[&l];
        QStringList& pending = pendingItems_[q];
        const int want = static_cast<int>(l.items().size());
        if (want < q->count() + pending.size()) {
          q->clear();
          pending.clear();
        }
        for (auto i = q->count() + pending.size(); i < want; ++i) pending << Raw(l.items()[static_cast<std::size_t>(i)]);
        // A step adds its items one at a time while the list is drawn: it
        // takes them in batches, each laid out once.
        if (!host_.stepRunning()) {
          FlushLists();
        } else if (!listFlush_.isActive()) {
          listFlush_.start();
        }
        break;
      }
      case ControlKind::kGrid: {
        static_cast<GridView*>(widgets_[&c])->Fill(static_cast<platform::Grid&>(c));
        break;
      }
      case ControlKind::kFrame:
        break;
      case ControlKind::kOption: {
        auto& o = static_cast<platform::OptionButton&>(c);
        auto* q = static_cast<QRadioButton*>(widgets_[&c]);
        const QSignalBlocker block(q);
        q->setChecked(o.value());
        break;
      }
    }
  }

  Form* form_;
  QWidget* widget_;
  WindowHost& host_;
  std::map<CommandButton*, QPushButton*> buttons_;
  std::map<platform::ListBox*, QListWidget*> lists_;
  std::map<Control*, QWidget*> widgets_;
  std::map<platform::Timer*, std::unique_ptr<QTimer>> timers_;
  std::map<QListWidget*, QStringList> pendingItems_;
  QTimer listFlush_;
  FormLabel* progress_ = nullptr;
};

WindowHost::WindowHost(std::string title)
    : title_(std::move(title)),
      closeFilter_(std::make_unique<CloseFilter>([this](QWidget* w) { return HoldClose(w); })) {}

WindowHost::~WindowHost() {
  windows_.clear();
  widgets_.clear();
  owned_.clear();
}

void WindowHost::OnWindowThread(const std::function<void()>& work) {
  if (OnWindowThreadNow()) {
    work();
    return;
  }
  // A small mailbox rather than a blocking queued call: the hand-over both
  // ways goes through one mutex, which thread checkers see.
  struct Handover {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    std::exception_ptr failure;
  } handover;
  { const std::lock_guard lock(handover.mutex); }
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        { const std::lock_guard lock(handover.mutex); }
        ++handedOver_;
        try {
          work();
        } catch (...) {
          handover.failure = std::current_exception();
        }
        --handedOver_;
        // Told under the lock: the step's thread may end the mailbox as soon
        // as it is let go.
        const std::lock_guard lock(handover.mutex);
        handover.done = true;
        handover.answered.notify_one();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(handover.mutex);
  handover.answered.wait(lock, [&] { return handover.done; });
  if (handover.failure) std::rethrow_exception(handover.failure);
}

void WindowHost::RunOutermost(const std::function<void()>& work) {
  if (stepRunning_ || !OnWindowThreadNow() || !QCoreApplication::instance()) {
    work();
    return;
  }
  stepRunning_ = true;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  std::atomic<bool> done = false;
  std::exception_ptr failure;
  std::thread step([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
    // Wakes the window thread to see it.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  });
  // The step's line on every form, from what the step counts; the step's
  // thread is never waited for.
  platform::ProgressLine line(progress());
  QTimer progressTimer;
  constexpr int kProgressPollMs = 50;
  progressTimer.setInterval(kProgressPollMs);
  QObject::connect(&progressTimer, &QTimer::timeout, [this, &line] {
    if (auto text = line.Poll()) ShowProgress(Q(*text));
  });
  progressTimer.start();
  // Not an event loop of its own: a request to quit must not end the wait.
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  step.join();
  progressTimer.stop();
  ShowProgress({});
  for (const auto& w : windows_) w->FlushLists();
  QApplication::restoreOverrideCursor();
  stepRunning_ = false;
  CloseHeld();
  if (failure) std::rethrow_exception(failure);
}

void WindowHost::ShowProgress(const QString& text) {
  for (const auto& w : windows_)
    if (w->form()) w->ShowProgress(text);
}

bool WindowHost::HoldClose(QWidget* widget) {
  if (!stepRunning_) return false;
  // A form that closes itself, or one that is gone, closes at once.
  for (const auto& w : windows_)
    if (w->widget() == widget && (!w->form() || w->form()->closed())) return false;
  if (std::find(heldCloses_.begin(), heldCloses_.end(), widget) == heldCloses_.end()) heldCloses_.emplace_back(widget);
  if (!waitNote_) {
    auto* note = new QMessageBox(QMessageBox::Information, Q(title_),
                                 Q("実行中の処理が終わるのを待ってから閉じます。"), QMessageBox::NoButton);
    note->setObjectName("waitForStep");
    note->setWindowModality(Qt::NonModal);
    waitNote_.reset(note);
  }
  waitNote_->show();
  return true;
}

void WindowHost::CloseHeld() {
  // The note goes first: it may stand over a window that closes.
  waitNote_.reset();
  std::vector<QPointer<QWidget>> held;
  held.swap(heldCloses_);
  // Once the press that ran the step has returned.
  for (const QPointer<QWidget>& widget : held)
    QTimer::singleShot(0, [widget] {
      if (widget) widget->close();
    });
}

void WindowHost::MessageBox(const std::string& text) {
  OnWindowThread([&] {
    MessageDialog box(Q(title_), text, QApplication::activeWindow());
    const ArrowCursor arrow(stepRunning_);
    box.exec();
  });
}

void WindowHost::ProcessEvents() {
  if (OnWindowThreadNow()) {
    QApplication::processEvents();
    return;
  }
  // The window thread draws and takes input all the while; a step's pause
  // only waits for what is pending there, and not for every record.
  constexpr auto kPauseEvery = std::chrono::milliseconds(10);
  const auto now = std::chrono::steady_clock::now();
  if (now - lastPause_ < kPauseEvery) return;
  lastPause_ = now;
  OnWindowThread([] { QApplication::processEvents(); });
}

void WindowHost::ShowModal(Form& form) {
  std::unique_ptr<FormDialog> dialog;
  FormWindow* raw = nullptr;
  OnWindowThread([&] {
    dialog = std::make_unique<FormDialog>(form, QApplication::activeWindow() ? QApplication::activeWindow() : main_);
    dialog->setModal(true);
    auto window = std::make_unique<FormWindow>(form, dialog.get(), *this);
    raw = window.get();
    windows_.push_back(std::move(window));
  });
  auto release = [&] {
    std::erase_if(windows_, [raw](const auto& w) { return w.get() == raw; });
    dialog.reset();
  };
  try {
    // The form's own code runs where the step does.
    form.Load();
  } catch (...) {
    OnWindowThread(release);
    throw;
  }
  OnWindowThread([&] {
    if (!form.closed()) {
      const ArrowCursor arrow(stepRunning_);
      dialog->exec();
    }
    release();
  });
}

void WindowHost::ShowModeless(std::unique_ptr<Form> form) {
  Form& f = *form;
  FormWidget* widget = nullptr;
  OnWindowThread([&] {
    widget = new FormWidget(f);
    // Only the start form's window ends the program.
    widget->setAttribute(Qt::WA_QuitOnClose, false);
    widget->installEventFilter(closeFilter_.get());
    widgets_.emplace_back(widget);
    // A closed form gives its tables back once the event that closed it is done.
    widget->onClosed = [this, &f] { QTimer::singleShot(0, [this, form = &f] { Release(form); }); };
    owned_.push_back(std::move(form));
    windows_.push_back(std::make_unique<FormWindow>(f, widget, *this));
  });
  f.Load();
  OnWindowThread([&] {
    if (!f.closed()) widget->show();
  });
}

std::optional<std::filesystem::path> WindowHost::ChooseFolder(const std::string& title,
                                                              const std::filesystem::path& start) {
  std::optional<std::filesystem::path> chosen;
  OnWindowThread([&] {
    const ArrowCursor arrow(stepRunning_);
    QFileDialog dialog(QApplication::activeWindow(), Q(title), Q(start.string()));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted) return;
    // A typed path wins over the list's selection: while it is typed the list
    // selects each folder on the way, and the dialog's first choice is then
    // the typed folder's parent.
    QString dir;
    if (const auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit"); edit && !edit->text().isEmpty()) {
      QString typed = edit->text();
      if (typed == "~" || typed.startsWith("~/")) typed = QDir::homePath() + typed.mid(1);
      dir = dialog.directory().absoluteFilePath(typed);
    } else if (const QStringList list = dialog.selectedFiles(); !list.isEmpty()) {
      dir = list.first();
    }
    if (!dir.isEmpty()) chosen = std::filesystem::path(dir.toStdString());
  });
  return chosen;
}

void WindowHost::Release(const Form* form) {
  QWidget* widget = WindowOf(*form);
  std::erase_if(windows_, [form](const auto& w) { return w->form() == form; });
  std::erase_if(widgets_, [widget](const auto& w) { return w.get() == widget; });
  std::erase_if(owned_, [form](const auto& f) { return f.get() == form; });
}

QWidget* WindowHost::ShowMain(Form& form) {
  auto* widget = new QWidget(nullptr, Qt::Window);
  widget->installEventFilter(closeFilter_.get());
  widgets_.emplace_back(widget);
  main_ = widget;
  windows_.push_back(std::make_unique<FormWindow>(form, widget, *this));
  form.Load();
  widget->show();
  return widget;
}

QWidget* WindowHost::WindowOf(const Form& form) const {
  for (const auto& w : windows_)
    if (w->form() == &form) return w->widget();
  return nullptr;
}

int RunWindow(const Program& program, const Options& options, int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(Q(program.name));
  platform::Drive drive(platform::Drive::DefaultDriveC(options.driveC));
  WindowHost host(program.name);
  const std::unique_ptr<platform::StepGuard> guard = DataFolderGuard(program, host, drive);
  host.SetStepGuard(guard.get());
  std::unique_ptr<Form> start = program.startForm(host, drive);
  host.ShowMain(*start);
  return QApplication::exec();
}

}  // namespace kvl::app
