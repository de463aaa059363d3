/*
 * Runs a program's forms from command-line words instead of a window. ParseWords first resolves
 * each word against the step tables, which needs no form; RunHeadless then builds the start form,
 * finds each word's live control and hands it to Press. HeadlessHost takes the window system's
 * place: it owns the modeless forms and their views, runs modal forms on their timers and counts
 * the messages that decide the exit status. HeadlessView writes what the controls show to the two
 * streams.
 */
#include "app/headless.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

#include "app/data_folder_guard.h"
#include "platform/command_line.h"
#include "platform/sjis.h"

namespace kvl::app {

using platform::CommandButton;
using platform::Control;
using platform::ControlKind;
using platform::Form;
using platform::Grid;
using platform::ListBox;
using platform::OptionButton;
using platform::ProgressBar;
using platform::TextBox;

namespace {

// Written by the signal handler and polled by ShowModal; volatile sig_atomic_t is a type a handler
// may portably assign. The handler does nothing else, so the cancel click runs in the ordinary
// flow of the loop.
volatile std::sig_atomic_t gInterrupted = 0;
extern "C" void OnInterrupt(int) { gInterrupted = 1; }

// Returns a reference, so kinds without a caption share one static empty string rather than a
// temporary that would dangle.
const std::string& CaptionOf(const Control& c) {
  static const std::string kNone;
  switch (c.kind()) {
    case ControlKind::kButton: return static_cast<const CommandButton&>(c).caption();
    case ControlKind::kOption: return static_cast<const OptionButton&>(c).caption();
    default: return kNone;
  }
}

const std::string& AliasOf(const Control& c) {
  static const std::string kNone;
  return c.kind() == ControlKind::kButton ? static_cast<const CommandButton&>(c).alias() : kNone;
}

// A control of `form` named by its name, alias or caption.
Control* Match(const Form& form, const std::string& word) {
  // Controls without an alias or caption yield an empty string, which an empty word would equal;
  // without this test it would pick such a control.
  if (word.empty()) return nullptr;
  for (Control* c : form.controls())
    if (c->name() == word || AliasOf(*c) == word || CaptionOf(*c) == word) return c;
  return nullptr;
}

// A row of a step table named by a word: its control's name, alias or
// caption (only buttons and option buttons answer to their captions).
const prep::StepRow* MatchRow(const prep::StepTable& table, const std::string& word) {
  // A row with no alias has an empty one, so an empty word would match it.
  if (word.empty()) return nullptr;
  for (const prep::StepRow& row : table.rows) {
    const bool captioned = row.kind == ControlKind::kButton || row.kind == ControlKind::kOption;
    if (row.control == word || row.alias == word || (captioned && row.caption == word)) return &row;
  }
  return nullptr;
}

// One word of the command line, resolved. `table` and `row` point into the program's tables, which
// must outlive it.
struct Word {
  std::string text;
  std::string form;     // "FormName." prefix, or empty
  std::string control;  // name, alias or caption
  std::optional<std::string> value;  // after '=' for lists, text boxes
  // The first table with a row of that name, and the row.
  const prep::StepTable* table = nullptr;
  const prep::StepRow* row = nullptr;
};

// Splits `FormName.Control=value` against the tables of the program's forms.
std::optional<Word> Parse(const std::string& text, const std::vector<const prep::StepTable*>& tables) {
  auto tryForm = [&](const prep::StepTable& table, Word w) -> std::optional<Word> {
    w.table = &table;
    // The whole text is tried as a name before any split, so a caption that itself contains '='
    // still matches. Otherwise the first '=' divides it: "List1=a=b" gives the control "List1" and
    // the value "a=b".
    if ((w.row = MatchRow(table, w.control))) return w;
    if (auto eq = w.control.find('='); eq != std::string::npos) {
      Word split = w;
      split.value = w.control.substr(eq + 1);
      split.control = w.control.substr(0, eq);
      // Only lists and text boxes take a value; a button's name followed by '=' and a value stays
      // an unknown word.
      if (const prep::StepRow* row = MatchRow(table, split.control);
          row && (row->kind == ControlKind::kList || row->kind == ControlKind::kText)) {
        split.row = row;
        return split;
      }
    }
    return std::nullopt;
  };
  // A dot counts as a form prefix only when a table has that form's name and the rest matches
  // there. In "Text1=1.5" the part before the dot is "Text1=1", no form, so the whole text goes to
  // the loop below and the value becomes "1.5".
  if (auto dot = text.find('.'); dot != std::string::npos) {
    const std::string formName = text.substr(0, dot);
    for (const prep::StepTable* t : tables)
      if (t->form == formName) {
        if (auto w = tryForm(*t, Word{text, formName, text.substr(dot + 1), {}})) return w;
      }
  }
  for (const prep::StepTable* t : tables)
    if (auto w = tryForm(*t, Word{text, {}, text, {}})) return w;
  return std::nullopt;
}

// The words of a command line against the program's tables, or what is
// wrong with them.
struct ParsedWords {
  std::vector<Word> words;
  // Empty when the command line is good. After an unknown word, `words` holds only those before
  // it.
  std::string problem;
};

// The word that presses `row`: its alias, else its control's name.
std::string_view WordOf(const prep::StepRow& row) { return row.alias.empty() ? row.control : row.alias; }

// Resolves the words in order and stops at the first unknown one. Then --delivery and the settings
// word are checked as a pair: either without the other is a problem.
ParsedWords ParseWords(const Program& program, const Options& options, const std::vector<std::string>& texts) {
  ParsedWords parsed;
  bool settings = false;
  for (const std::string& text : texts) {
    auto w = Parse(text, program.tables);
    if (!w) {
      parsed.problem = "unknown word: " + text;
      return parsed;
    }
    // Another table's row of the same name is not the settings.
    if (program.clientSettings && w->table->form == program.clientSettings->form &&
        w->row->control == program.clientSettings->control)
      settings = true;
    parsed.words.push_back(*w);
  }
  // The folder is taken by the settings' folder chooser and by nothing else;
  // on the command line nobody is there to choose one.
  if (options.delivery.has_value() != settings) {
    // The literal stands when the program has no client settings; `settings` is then false, so a
    // --delivery given to such a program ends in the second message below.
    std::string word = "settings";
    if (program.clientSettings)
      if (const prep::StepTable* table = TableOf(program, program.clientSettings->form))
        if (const prep::StepRow* row = table->Find(program.clientSettings->control)) word = WordOf(*row);
    parsed.problem = settings ? "the word " + word + " needs --delivery DIR, the folder to store"
                              : "--delivery is stored only by the word " + word + ": add " + word;
  }
  return parsed;
}

// Why a word named no control of the forms it was looked up in (the form
// opened last first): the form its row is on, and the word that opens that
// form. `isOpen` tells whether a form of that name is open, under the others.
std::string NotOpen(const Program& program, const Word& w, const std::vector<Form*>& searched,
                    const std::function<bool(std::string_view form)>& isOpen) {
  auto wasSearched = [&](std::string_view form) {
    return std::any_of(searched.begin(), searched.end(), [&](const Form* f) { return f->name() == form; });
  };
  // Parse kept the first table that matched, which may belong to a form already searched. A word
  // without a prefix therefore moves on to the first matching table whose form was not searched; a
  // prefixed word keeps its own.
  const prep::StepTable* table = w.table;
  if (w.form.empty())
    for (const prep::StepTable* t : program.tables)
      if (!wasSearched(t->form) && MatchRow(*t, w.control)) {
        table = t;
        break;
      }
  if (!table || (w.form.empty() && wasSearched(table->form))) return "no open form has " + w.text;
  std::string where = w.text + " is on " + std::string(table->description);
  // The searched list starts with the form opened last. Lookup leaves out open forms beneath that
  // one, so the wanted form can be open and still not reached; the message then says it is behind
  // and to be opened again.
  const prep::StepTable* latest = searched.empty() ? nullptr : TableOf(program, searched.front()->name());
  const bool behind = w.form.empty() && latest && isOpen(table->form);
  if (behind) where += ", behind " + std::string(latest->description);
  for (const prep::StepTable* t : program.tables)
    for (const prep::StepRow& row : t->rows)
      if (row.opens == table->form)
        return where + ": open it " + (behind ? "again" : "first") + " with " + std::string(WordOf(row));
  return where + ", which no word opens";
}

class HeadlessHost;

// Attaches itself to the form when built and detaches when destroyed. FormDestroyed clears
// `form_`, so a form that goes first is not touched again. Both streams must outlive the view.
class HeadlessView : public platform::FormView {
 public:
  HeadlessView(Form& form, std::ostream& out, std::ostream& err) : form_(&form), out_(out), err_(err) {
    form_->SetView(this);
  }
  ~HeadlessView() override {
    if (form_) form_->SetView(nullptr);
  }
  void FormDestroyed(Form&) override { form_ = nullptr; }

  void ControlChanged(Control& c) override {
    if (c.kind() == ControlKind::kGrid) {
      // Grids are only noted here and printed once the step has ended; the set keeps one entry
      // however often a grid changes.
      refreshed_.insert(static_cast<Grid*>(&c));
    } else if (c.kind() == ControlKind::kText && c.name() == "Text1") {
      out_ << static_cast<TextBox&>(c).text() << '\n' << std::flush;
    } else if (c.kind() == ControlKind::kProgressBar && ::isatty(STDERR_FILENO)) {
      const auto& bar = static_cast<ProgressBar&>(c);
      const float span = bar.max() - bar.min();
      // With min 0, max 200 and value 50, 30 * 50 / 200 is 7.5, cut to 7 marks and 23 dots. An
      // empty span shows a full bar and avoids dividing by zero. The casts below count on the
      // value lying between min and max.
      const int filled = span > 0 ? static_cast<int>(30 * (bar.value() - bar.min()) / span) : 30;
      // The carriage return redraws the bar over itself, so the line stays unfinished; `bar_`
      // makes FormClosed end it.
      err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
           << std::string(static_cast<std::size_t>(30 - filled), '.') << "] " << static_cast<long>(bar.value())
           << " / " << static_cast<long>(bar.max()) << std::flush;
      bar_ = true;
    }
  }
  void FormClosed(Form&) override {
    if (bar_) err_ << '\n' << std::flush;
    bar_ = false;
  }
  void BusyChanged(bool) override {}

  void PrintRows(const Grid& g, int rows) {
    for (int r = 0; r < rows; ++r) {
      for (int col = 0; col < g.cols(); ++col) {
        if (col) out_ << '\t';
        out_ << platform::ToDisplay(g.TextMatrix(r, col));
      }
      out_ << '\n';
    }
  }

  // Every grid of the form, every row.
  void PrintGrids() {
    // Drops the noted changes, since all grids are printed now; otherwise the next button press
    // would print them again.
    refreshed_.clear();
    if (!form_) return;
    for (Control* c : form_->controls())
      if (c->kind() == ControlKind::kGrid) PrintRows(static_cast<Grid&>(*c), static_cast<Grid&>(*c).rows());
    out_ << std::flush;
  }

  // The grids a step filled, once each, from row 0 to the last row with a
  // cell beyond the fixed columns: a grid of thousands of rows is mostly
  // numbered empty rows.
  void PrintFilledGrids() {
    if (!form_ || refreshed_.empty()) return;
    // Walks the form's controls rather than the set, so grids come out in the form's order and not
    // in that of their addresses.
    for (Control* c : form_->controls()) {
      if (c->kind() != ControlKind::kGrid || !refreshed_.contains(c)) continue;
      const auto& g = static_cast<Grid&>(*c);
      // Row 0 is printed even when nothing below it is filled. The scan runs upwards from the
      // bottom: if the lowest filled cell is in row 12 of 5000, `last` becomes 12 and 13 rows are
      // printed.
      int last = 0;
      for (int r = g.rows() - 1; r > 0 && last == 0; --r)
        for (int col = g.fixedCols(); col < g.cols(); ++col)
          if (!g.TextMatrix(r, col).empty()) {
            last = r;
            break;
          }
      PrintRows(g, last + 1);
    }
    refreshed_.clear();
    out_ << std::flush;
  }

 private:
  Form* form_;
  std::ostream& out_;
  std::ostream& err_;
  bool bar_ = false;
  std::set<const Control*> refreshed_;
};

// Keeps every modeless form until its own end, closed ones included, so pointers to their controls
// stay good through a run. Lookup and LatestNamed pass over the closed ones.
class HeadlessHost : public platform::Host {
 public:
  HeadlessHost(const Options& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err) {}

  void MessageBox(const std::string& text) override {
    // Any message makes the exit status 1, whatever it says.
    ++messages_;
    err_ << text << '\n' << std::flush;
  }
  void ProcessEvents() override {}

  // Returns only when the form is closed. Each round handles an interrupt, collects the enabled
  // timers, sleeps and ticks them; the ticks do the form's work.
  void ShowModal(Form& form) override {
    // Attached before Load so that changes made while loading are shown too; it detaches on
    // return, when the form may live on.
    HeadlessView view(form, out_, err_);
    form.Load();
    // An interrupt left over from an earlier modal form must not cancel this one.
    gInterrupted = 0;
    auto previous = std::signal(SIGINT, OnInterrupt);
    while (!form.closed()) {
      if (gInterrupted) {
        // Reset first, so one interrupt gives one click. The loop then starts over because the
        // click may have closed the form. Without a cancel button the interrupt is dropped.
        gInterrupted = 0;
        if (CommandButton* cancel = form.cancelButton()) cancel->Click();
        continue;
      }
      // Collected anew each round, as a tick may switch timers on or off.
      std::vector<platform::Timer*> timers;
      for (Control* c : form.controls())
        if (c->kind() == ControlKind::kTimer && static_cast<platform::Timer*>(c)->enabled())
          timers.push_back(static_cast<platform::Timer*>(c));
      // Nothing on the command line can close a form without a timer.
      if (timers.empty()) {
        form.Close();
        break;
      }
      int wait = timers.front()->interval();
      for (auto* t : timers) wait = std::min(wait, t->interval());
      // At least 1 ms, so that an interval of 0 does not make the loop spin.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::max(wait, 1)));
      for (auto* t : timers) t->Tick();
    }
    // Puts back what was there before: for a modal form opened from another's tick, that is the
    // outer loop's handler.
    std::signal(SIGINT, previous);
  }

  void ShowModeless(std::unique_ptr<Form> form) override {
    // Taken before the move empties `form`. The form is in `open_` and has its view before Load
    // runs, so whatever loading changes is shown.
    Form& f = *form;
    views_.push_back(std::make_unique<HeadlessView>(f, out_, err_));
    open_.push_back(std::move(form));
    f.Load();
  }

  std::optional<std::filesystem::path> ChooseFolder(const std::string&, const std::filesystem::path&) override {
    // The folder was given beforehand, so the title and the starting folder are ignored.
    if (!options_.delivery) return std::nullopt;
    return std::filesystem::path(*options_.delivery);
  }

  // The forms that words look in: the most recently opened one that is still
  // open first, the start form last.
  std::vector<Form*> Lookup(Form& start) {
    // Holds at most two forms: the latest open one and the start form.
    std::vector<Form*> order;
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      if (!(*it)->closed()) {
        order.push_back(it->get());
        break;
      }
    order.push_back(&start);
    return order;
  }
  // Serves the FORM.CONTROL words: unlike Lookup it reaches a form beneath the latest, and of
  // several with one name it takes the newest.
  Form* LatestNamed(const std::string& name, Form& start) {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      if (!(*it)->closed() && (*it)->name() == name) return it->get();
    return start.name() == name ? &start : nullptr;
  }
  // The cast holds because the views set here are all HeadlessViews; the result is null for a form
  // without one, so callers test it.
  HeadlessView* ViewOf(Form& form) { return static_cast<HeadlessView*>(form.view()); }

  int messages() const { return messages_; }
  // For failures written straight to the error stream: they count like a message box, so the run
  // ends with 1.
  void CountFailure() { ++messages_; }

  ~HeadlessHost() override {
    // Views go first, because each one's destructor calls its form.
    views_.clear();
    open_.clear();
  }

 private:
  const Options& options_;
  std::ostream& out_;
  std::ostream& err_;
  int messages_ = 0;
  std::vector<std::unique_ptr<Form>> open_;
  std::vector<std::unique_ptr<HeadlessView>> views_;
};

// Goes by the live control's kind. A failure is written and counted, and the words after it still
// run.
void Press(Control& c, const Word& w, HeadlessHost& host, std::ostream& err) {
  switch (c.kind()) {
    case ControlKind::kButton:
      static_cast<CommandButton&>(c).Click();
      // The control can still be asked for its form after a click that closed it, since the host
      // keeps closed forms.
      if (auto* view = host.ViewOf(c.form())) view->PrintFilledGrids();
      return;
    case ControlKind::kOption:
      static_cast<OptionButton&>(c).SetValue(true);
      return;
    case ControlKind::kText:
      // A word without '=' types an empty text.
      static_cast<TextBox&>(c).Type(w.value.value_or(""));
      return;
    case ControlKind::kList: {
      auto& list = static_cast<ListBox&>(c);
      int index = -1;
      const std::string v = w.value.value_or("");
      // Only digits, and at most nine of them, make an index; 999999999 fits an int, so stoi
      // cannot overflow. Anything else is compared with the items' texts. "List1=2" clicks the
      // third item, and "List1=2019" is also an index, even if an item reads 2019.
      const bool numeric = !v.empty() && std::all_of(v.begin(), v.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
      if (numeric && v.size() < 10) {
        index = std::stoi(v);
      } else {
        for (std::size_t i = 0; i < list.items().size(); ++i)
          if (platform::ToDisplay(list.items()[i]) == v) {
            index = static_cast<int>(i);
            break;
          }
      }
      if (index < 0 || index >= static_cast<int>(list.items().size())) {
        err << "no item " << v << " in " << list.name() << '\n';
        host.CountFailure();
        return;
      }
      list.Click(index);
      // A list click prints every row of all the form's grids, a button only the filled part of
      // those it changed.
      if (auto* view = host.ViewOf(c.form())) view->PrintGrids();
      return;
    }
    default:
      err << c.name() << " cannot be pressed\n";
      host.CountFailure();
  }
}

}  // namespace

int RunHeadless(const Program& program, const Options& options, const std::vector<std::string>& words,
                std::ostream& out, std::ostream& err) {
  // Every word is checked before any form is built.
  const ParsedWords parsed = ParseWords(program, options, words);
  if (!parsed.problem.empty()) return platform::CommandLineError(err, program.name, parsed.problem);

  // The order of these locals matters: they are destroyed in reverse, so the start form's view
  // goes before the form, and the form before the host and the drive it was built with.
  platform::Drive drive(platform::Drive::DefaultDriveC(options.driveC));
  HeadlessHost host(options, out, err);
  const std::unique_ptr<platform::StepGuard> guard = DataFolderGuard(program, host, drive);
  // Set before the start form exists, so its first step is already guarded.
  host.SetStepGuard(guard.get());
  std::unique_ptr<Form> start = program.startForm(host, drive);
  HeadlessView startView(*start, out, err);
  start->Load();
  for (const Word& w : parsed.words) {
    // A script's log then tells which word wrote which status text.
    if (options.verbose) err << "+ " << w.text << '\n' << std::flush;
    Control* target = nullptr;
    std::vector<Form*> searched;
    if (!w.form.empty()) {
      // A named form that is not open leaves `searched` empty, and NotOpen then explains how to
      // open it.
      if (Form* f = host.LatestNamed(w.form, *start)) searched.push_back(f);
    } else {
      searched = host.Lookup(*start);
    }
    for (Form* f : searched)
      if ((target = Match(*f, w.control))) break;
    if (!target) {
      auto isOpen = [&](std::string_view form) { return host.LatestNamed(std::string(form), *start) != nullptr; };
      err << program.name << ": " << NotOpen(program, w, searched, isOpen) << '\n' << std::flush;
      host.CountFailure();
      continue;
    }
    // Read before the press: only a rise during this word ends the run, after Press has printed
    // what it had.
    const int refused = host.refusedSteps();
    Press(*target, w, host, err);
    if (!out) return OutputFailed(program, err);
    // A step the guard refused ran nothing (the data folder in use, an
    // unfinished step's files), and settings that were refused stay as they
    // were; the words after them counted on them.
    if (host.refusedSteps() != refused) return 1;
  }
  // Buffered output may fail only when flushed, so the last write is checked here, ahead of the
  // message count.
  if (!out.flush()) return OutputFailed(program, err);
  return host.messages() == 0 ? 0 : 1;
}

// The same check RunHeadless makes, for callers that want the answer before starting anything.
std::string CommandLineProblem(const Program& program, const Options& options, const std::vector<std::string>& words) {
  return ParseWords(program, options, words).problem;
}

int OutputFailed(const Program& program, std::ostream& err) {
  err << program.name << ": 標準出力に書き込めませんでした\n" << std::flush;
  return 3;
}

std::string HelpText(const Program& program) {
  std::ostringstream s;
  const bool client = program.clientSettings.has_value();
  s << "usage: " << program.name << " [--headless] [--verbose] [--drive-c DIR]" << (client ? " [--delivery DIR]" : "")
    << " WORD...\n"
    << "       " << program.name << " --help | --version\n"
    << "Words are pressed in order on the command line, with or without a display; without words\n"
    << "and with a display (DISPLAY or WAYLAND_DISPLAY) the program opens its window.\n"
    << "Each word presses a control: its caption, its name or its alias, looked up in the form\n"
    << "opened last and then in the start form; FORM.CONTROL names one form. LIST=N clicks item N\n"
    << "(from 0), LIST=TEXT the first item with that text; TEXT=VALUE types into a text box; an\n"
    << "option button's name or caption selects it.\n"
    << "\nOptions, before or among the words: --OPTION=VALUE or --OPTION VALUE; every argument\n"
    << "after -- is a word.\n"
    << "  --headless      never open the window, even with a display and no words\n"
    << "  --drive-c DIR   the host folder of drive C:, which holds the data folder KVLQM7DPROJECT\n";
  if (client)
    s << "  --delivery DIR  the folder the word \"settings\" stores as the replay client's delivery;\n"
      << "                  given without that word, nothing runs\n";
  s << "  --verbose       write \"+ WORD\" to standard error before each word runs\n"
    << "  --help          this text\n"
    << "  --version       the program's version\n"
    << "\nEnvironment:\n"
    << "  KVL_DRIVE_C      drive C: when --drive-c is not given (default ~/kvl/drive_c)\n";
  if (client)
    s << "  KVL_DELIVERY     the delivery folder, over the one the settings stored\n"
      << "  XDG_CONFIG_HOME  the client's settings in $XDG_CONFIG_HOME/kvl/client.conf (default ~/.config)\n"
      << "  XDG_CACHE_HOME   the client's cache in $XDG_CACHE_HOME/kvl/cache (default ~/.cache)\n";
  s << "\nExit status:\n"
    << "  0  no message box was shown\n"
    << "  1  a message box was shown (on standard error), a word named a control of a form not\n"
    << "     open yet, or a step found the data folder in use or what it reads unfinished (the\n"
    << "     words after it are not run)\n"
    << "  2  a bad command line (an unknown word or option, a missing value"
    << (client ? ", --delivery\n     without settings" : "") << "): nothing was pressed\n"
    << "  3  standard output could not be written\n";
  for (const prep::StepTable* table : program.tables) {
    s << '\n' << table->form << " \"" << table->caption << "\"\n";
    for (const prep::StepRow& row : table->rows) {
      // Left out of the list, though a word naming one still parses; Press then reports that it
      // cannot be pressed.
      if (row.kind == ControlKind::kTimer || row.kind == ControlKind::kProgressBar || row.kind == ControlKind::kLabel ||
          row.kind == ControlKind::kFrame)
        continue;
      s << "  " << row.control;
      if (!row.caption.empty()) s << "  \"" << row.caption << '"';
      if (!row.alias.empty()) s << "  " << row.alias;
      s << '\n';
    }
  }
  return s.str();
}

}  // namespace kvl::app
