#include "app/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <map>

#include "formats/files.h"
#include "platform/data_lock.h"
#include "platform/messages.h"
#include "platform/sjis.h"

namespace kvl::app {

using platform::CommandButton;
using platform::Control;
using platform::ControlKind;
using platform::Form;

namespace {

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
QString Raw(const std::string& sjis) { return Q(platform::ToDisplay(sjis)); }

// Lets a form's window be closed by the operator like a form.
class FormDialog : public QDialog {
 public:
  explicit FormDialog(Form& form, QWidget* parent) : QDialog(parent), form_(form) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (!form_.closed()) form_.Close();
    QDialog::closeEvent(e);
  }
  void reject() override {
    if (CommandButton* cancel = form_.cancelButton()) {
      cancel->Click();
      return;
    }
    form_.Close();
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

}  // namespace

class FormWindow : public platform::FormView {
 public:
  FormWindow(Form& form, QWidget* widget, platform::Host& host) : form_(&form), widget_(widget), host_(host) {
    widget_->setWindowTitle(Q(form.caption()));
    widget_->setObjectName(Q(form.name()));
    Build();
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

  void FormDestroyed(Form&) override {
    form_ = nullptr;
    if (auto* w = dynamic_cast<FormWidget*>(widget_)) w->Forget();
    for (auto& [timer, q] : timers_) q->stop();
    timers_.clear();
    buttons_.clear();
    lists_.clear();
    widgets_.clear();
  }

  void ControlChanged(Control& c) override { Update(c); }
  void FormClosed(Form&) override {
    for (auto& [timer, q] : timers_) q->stop();
    if (auto* d = dynamic_cast<QDialog*>(widget_)) {
      d->done(0);
    } else {
      widget_->close();
    }
  }
  void BusyChanged(bool) override {
    if (!form_) return;
    for (auto& [button, q] : buttons_) q->setEnabled(button->enabled());
    for (auto& [list, q] : lists_) q->setEnabled(!host_.busy());
  }

 private:
  void Build() {
    auto* outer = new QVBoxLayout(widget_);
    auto* buttons = new QGridLayout;
    outer->addLayout(buttons);
    int count = 0;
    for (Control* c : form_->controls())
      if (c->kind() == ControlKind::kButton) ++count;
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(count))));
    int at = 0;
    QHBoxLayout* options = nullptr;
    for (Control* c : form_->controls()) {
      switch (c->kind()) {
        case ControlKind::kButton: {
          auto* b = static_cast<CommandButton*>(c);
          auto* q = new QPushButton(Q(b->caption()), widget_);
          q->setObjectName(Q(b->name()));
          q->setAutoDefault(false);
          QObject::connect(q, &QPushButton::clicked, [b] { b->Click(); });
          buttons->addWidget(q, at / columns, at % columns);
          ++at;
          buttons_[b] = q;
          break;
        }
        case ControlKind::kText: {
          auto* t = static_cast<platform::TextBox*>(c);
          QWidget* q;
          if (t->multiline()) {
            auto* e = new QPlainTextEdit(widget_);
            QObject::connect(e, &QPlainTextEdit::textChanged, [t, e] { t->Type(e->toPlainText().toStdString()); });
            q = e;
          } else {
            auto* e = new QLineEdit(widget_);
            QObject::connect(e, &QLineEdit::textEdited, [t](const QString& s) { t->Type(s.toStdString()); });
            q = e;
          }
          q->setObjectName(Q(t->name()));
          outer->addWidget(q);
          widgets_[c] = q;
          break;
        }
        case ControlKind::kLabel: {
          auto* q = new QLabel(widget_);
          q->setObjectName(Q(c->name()));
          outer->addWidget(q);
          widgets_[c] = q;
          break;
        }
        case ControlKind::kProgressBar: {
          auto* q = new QProgressBar(widget_);
          q->setObjectName(Q(c->name()));
          q->setTextVisible(false);
          outer->addWidget(q);
          widgets_[c] = q;
          break;
        }
        case ControlKind::kTimer: {
          auto* t = static_cast<platform::Timer*>(c);
          auto q = std::make_unique<QTimer>();
          QObject::connect(q.get(), &QTimer::timeout, [t] { t->Tick(); });
          timers_[t] = std::move(q);
          break;
        }
        case ControlKind::kList: {
          auto* l = static_cast<platform::ListBox*>(c);
          auto* q = new QListWidget(widget_);
          q->setObjectName(Q(l->name()));
          QObject::connect(q, &QListWidget::itemClicked, [l, q](QListWidgetItem* item) { l->Click(q->row(item)); });
          outer->addWidget(q);
          lists_[l] = q;
          break;
        }
        case ControlKind::kGrid: {
          auto* g = static_cast<platform::Grid*>(c);
          auto* q = new QTableWidget(g->rows(), g->cols(), widget_);
          q->setObjectName(Q(g->name()));
          q->horizontalHeader()->hide();
          q->verticalHeader()->hide();
          q->setEditTriggers(QAbstractItemView::NoEditTriggers);
          outer->addWidget(q, 1);
          widgets_[c] = q;
          break;
        }
        case ControlKind::kFrame: {
          // The options that follow go into the frame.
          auto* q = new QGroupBox(Q(static_cast<platform::Frame*>(c)->caption()), widget_);
          q->setObjectName(Q(c->name()));
          options = new QHBoxLayout(q);
          outer->addWidget(q);
          widgets_[c] = q;
          break;
        }
        case ControlKind::kOption: {
          auto* o = static_cast<platform::OptionButton*>(c);
          if (!options) {
            options = new QHBoxLayout;
            outer->addLayout(options);
          }
          auto* q = new QRadioButton(Q(o->caption()), widget_);
          q->setObjectName(Q(o->name()));
          QObject::connect(q, &QRadioButton::toggled, [o](bool on) {
            if (on && !o->value()) o->SetValue(true);
          });
          options->addWidget(q);
          widgets_[c] = q;
          break;
        }
      }
    }
    for (Control* c : form_->controls()) Update(*c);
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
        static_cast<QLabel*>(widgets_[&c])->setText(Q(static_cast<platform::Label&>(c).caption()));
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
        const int have = q->count();
        const int want = static_cast<int>(l.items().size());
        if (want < have) q->clear();
        for (int i = q->count(); i < want; ++i) q->addItem(Raw(l.items()[static_cast<std::size_t>(i)]));
        break;
      }
      case ControlKind::kGrid: {
        auto& g = static_cast<platform::Grid&>(c);
        auto* q = static_cast<QTableWidget*>(widgets_[&c]);
        q->setRowCount(g.rows());
        q->setColumnCount(g.cols());
        for (int r = 0; r < g.rows(); ++r)
          for (int col = 0; col < g.cols(); ++col) {
            auto* item = new QTableWidgetItem(Raw(g.TextMatrix(r, col)));
            if (r < g.fixedRows() || col < g.fixedCols()) item->setBackground(widget_->palette().button());
            q->setItem(r, col, item);
          }
        // Widths are in twips, fifteen to a pixel.
        for (int col = 0; col < g.cols(); ++col)
          if (g.ColWidth(col) > 0) q->setColumnWidth(col, g.ColWidth(col) / 15);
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
  platform::Host& host_;
  std::map<CommandButton*, QPushButton*> buttons_;
  std::map<platform::ListBox*, QListWidget*> lists_;
  std::map<Control*, QWidget*> widgets_;
  std::map<platform::Timer*, std::unique_ptr<QTimer>> timers_;
};

WindowHost::WindowHost(std::string title) : title_(std::move(title)) {}

WindowHost::~WindowHost() {
  windows_.clear();
  widgets_.clear();
  owned_.clear();
}

void WindowHost::MessageBox(const std::string& text) {
  // A box taller than the screen hides its OK button.
  constexpr int kShownLines = 20;
  QMessageBox box(QMessageBox::NoIcon, Q(title_), Q(platform::FirstLines(text, kShownLines)), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void WindowHost::ProcessEvents() { QApplication::processEvents(); }

void WindowHost::ShowModal(Form& form) {
  FormDialog dialog(form, QApplication::activeWindow() ? QApplication::activeWindow() : main_);
  dialog.setModal(true);
  auto window = std::make_unique<FormWindow>(form, &dialog, *this);
  FormWindow* raw = window.get();
  windows_.push_back(std::move(window));
  form.Load();
  if (!form.closed()) dialog.exec();
  std::erase_if(windows_, [raw](const auto& w) { return w.get() == raw; });
}

void WindowHost::ShowModeless(std::unique_ptr<Form> form) {
  auto* widget = new FormWidget(*form);
  // Only the start form's window ends the program.
  widget->setAttribute(Qt::WA_QuitOnClose, false);
  widgets_.emplace_back(widget);
  Form& f = *form;
  // A closed form gives its tables back once the event that closed it is done.
  widget->onClosed = [this, &f] { QTimer::singleShot(0, [this, form = &f] { Release(form); }); };
  owned_.push_back(std::move(form));
  windows_.push_back(std::make_unique<FormWindow>(f, widget, *this));
  f.Load();
  if (!f.closed()) widget->show();
}

std::optional<std::filesystem::path> WindowHost::ChooseFolder(const std::string& title) {
  const QString dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(title));
  if (dir.isEmpty()) return std::nullopt;
  return std::filesystem::path(dir.toStdString());
}

void WindowHost::Release(const Form* form) {
  QWidget* widget = WindowOf(*form);
  std::erase_if(windows_, [form](const auto& w) { return w->form() == form; });
  std::erase_if(widgets_, [widget](const auto& w) { return w.get() == widget; });
  std::erase_if(owned_, [form](const auto& f) { return f.get() == form; });
}

QWidget* WindowHost::ShowMain(Form& form) {
  auto* widget = new QWidget(nullptr, Qt::Window);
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
  platform::DataFolderSteps steps(drive, formats::files::kDataLock);
  host.SetStepGuard(&steps);
  std::unique_ptr<Form> start = program.startForm(host, drive);
  host.ShowMain(*start);
  return QApplication::exec();
}

}  // namespace kvl::app
