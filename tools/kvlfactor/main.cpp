// kvlfactor: evaluates alternative factor definitions and the live factors by
// name on one horse's expanded file, after the category form's loading, so
// that an analyst sees what a definition would have given on each run. It
// runs as a step of the programs would (the data folder's lock, refused while
// a step that writes what it reads is unfinished) and writes nothing but what
// the factors' own look-ups create.
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alternatives/registry.h"
#include "app/data_folder_guard.h"
#include "app/program.h"
#include "category/category_form.h"
#include "category/category_loading.h"
#include "category/category_state.h"
#include "factors/factor_context.h"
#include "factors/live_factors.h"
#include "factors/stats_lookup.h"
#include "formats/ex_record.h"
#include "formats/files.h"
#include "formats/item_record.h"
#include "platform/command_line.h"
#include "platform/drive.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/record_file.h"
#include "platform/signals.h"
#include "platform/text_file.h"
#include "prep/step.h"
#include "prep/step_table.h"

namespace {

using kvl::factors::Code;
using kvl::factors::FactorContext;
using kvl::factors::FactorFunction;
namespace files = kvl::formats::files;
namespace item = kvl::formats::item;

constexpr std::string_view kUsage =
    "usage: kvlfactor [--drive-c DIR] HORSEID NAME...\n"
    "       kvlfactor --list\n"
    "       kvlfactor --help | --version\n"
    "Evaluates each NAME, an alternative factor definition (see --list) or a live\n"
    "factor Factor01 .. Factor30, on every run of the horse's expanded file in the\n"
    "data folder, after the category form's loading. Each definition is evaluated\n"
    "on its own for each run, on a fresh context.\n"
    "Prints one line per run, tab-separated: the run number, then each code as its\n"
    "bytes, uncut (a tab, CR, LF or backslash in it written \\t, \\r, \\n, \\\\), or\n"
    "- where the definition fails. Message boxes go to standard error.\n"
    "--list prints each definition (name, factor it stands for, field width).\n"
    "--drive-c DIR  the folder standing for drive C: (default $KVL_DRIVE_C, else\n"
    "               $HOME/kvl/drive_c), also --drive-c=DIR\n"
    "Options may come among the other arguments; every argument after -- is\n"
    "HORSEID or a NAME.\n"
    "Exit status: 0; 1 when a message was written to standard error; 2 for bad\n"
    "usage, an unknown name or a horse id that cannot name a file.\n";

// A definition the tool can evaluate: a member of the registry or a live factor.
struct Definition {
  std::string name;
  int factor = 0;
  int width = 0;
  FactorFunction function = nullptr;
};

std::string LiveName(int p) { return "Factor" + std::string(p < 10 ? "0" : "") + std::to_string(p); }

Definition Live(int p) {
  return Definition{LiveName(p), p, item::kItemWidths[static_cast<std::size_t>(p - 1)],
                    kvl::factors::LiveFactors()[static_cast<std::size_t>(p - 1)]};
}

std::optional<Definition> Find(std::string_view name) {
  if (const auto* member = kvl::alternatives::FindMember(name))
    return Definition{std::string(member->name), member->factor, member->width, member->function};
  for (int p = 1; p <= item::kFactorCount; ++p)
    if (name == LiveName(p)) return Live(p);
  return std::nullopt;
}

// The code as one tab-separated cell, byte for byte but for the four bytes
// that would end or confuse it.
std::string Cell(const Code& code) {
  if (!code) return "-";
  std::string cell;
  cell.reserve(code->size());
  for (const char b : *code) {
    switch (b) {
      case '\t': cell += "\\t"; break;
      case '\r': cell += "\\r"; break;
      case '\n': cell += "\\n"; break;
      case '\\': cell += "\\\\"; break;
      default: cell += b;
    }
  }
  return cell;
}

// Message boxes as lines on standard error, counted for the exit status.
class ErrorHost : public kvl::platform::Host {
 public:
  void MessageBox(const std::string& text) override {
    ++messages;
    std::cerr << text << '\n' << std::flush;
  }
  void ProcessEvents() override {}
  void ShowModal(kvl::platform::Form& form) override { form.Close(); }
  void ShowModeless(std::unique_ptr<kvl::platform::Form>) override {}
  std::optional<std::filesystem::path> ChooseFolder(const std::string&, const std::filesystem::path&) override {
    return std::nullopt;
  }

  int messages = 0;
};

int Usage(const std::string& what) { return kvl::platform::CommandLineError(std::cerr, "kvlfactor", what); }

int WriteFailed() {
  std::cerr << "kvlfactor: cannot write standard output\n";
  return 1;
}

int List() {
  for (const auto& member : kvl::alternatives::Members())
    std::cout << member.name << '\t' << member.factor << '\t' << member.width << '\n';
  for (int p = 1; p <= item::kFactorCount; ++p) {
    const Definition live = Live(p);
    std::cout << live.name << '\t' << live.factor << '\t' << live.width << '\n';
  }
  std::cout.flush();
  return std::cout ? 0 : WriteFailed();
}

// Every run of the horse, each definition on the buffers of a new context.
void Evaluate(kvl::platform::Drive& drive, ErrorHost& host, const std::string& horseId,
              const std::vector<Definition>& definitions) {
  kvl::category::CategoryState state(drive);
  kvl::prep::StepContext step(drive, host, [](std::string) {});
  kvl::category::LoadCategoryTables(step, state);

  const kvl::platform::DosPath path(files::kExFolder, files::ExFileName(horseId));
  auto bytes =
      kvl::platform::ReadWholeRecords(drive, path, kvl::formats::ex::kLength, kvl::formats::ex::kLength);
  if (!bytes) {
    host.MessageBox(bytes.why());
    return;
  }
  // The files are not changed while the tool runs: one index of each
  // statistics file serves every evaluation, and one copy of the horse's
  // file every run.
  kvl::factors::StatsIndexes stats(drive);
  FactorContext c(drive);
  c.horseFile = std::move(*bytes);
  c.ExRecCount = static_cast<std::int32_t>(kvl::platform::NearestRecordCount(
      static_cast<std::int64_t>(c.horseFile.size()), kvl::formats::ex::kLength));
  c.models = &state.models;
  c.modelIndex = state.modelIndex ? &*state.modelIndex : nullptr;
  c.femaleLines = &state.FemaleLineTable;
  c.stats = &stats;
  std::string line;
  for (std::int32_t n = 1; n <= c.ExRecCount; ++n) {
    line = std::to_string(n);
    for (const Definition& definition : definitions) {
      c.ClearBuffers();
      c.ExRecNo = n;
      // As the set-ups do: the run in the buffer before its factors.
      c.ReadExRec(n);
      line += '\t';
      line += Cell(definition.function(c));
    }
    line += '\n';
    if (!(std::cout << line)) return;
  }
  std::cout.flush();
  if (!stats.UnreadableFiles().empty()) {
    std::string text = "読めない統計ファイルがあります:";
    for (const auto& u : stats.UnreadableFiles()) text += "\n" + u.why;
    host.MessageBox(text);
  }
}

// The tool as a program of one step, for the step guard: it reads what the
// category form's loading reads, the expanded files, the statistics files
// and the jockeys' ride files.
kvl::app::Program ToolProgram() {
  static const std::vector<kvl::prep::FileEntry> reads = [] {
    const auto loading = kvl::category::FormCATEGORYSETUP2019::Table().loadingReads;
    std::vector<kvl::prep::FileEntry> all(loading.begin(), loading.end());
    all.push_back(kvl::prep::Folder(files::kExFolder));
    all.push_back(kvl::prep::Folder(files::kJockeyRideFolder));
    for (int k = 0; k < kvl::factors::kStatsFileCount; ++k)
      all.push_back(kvl::prep::File(kvl::factors::LayoutOf(static_cast<kvl::factors::StatsFile>(k)).path));
    return all;
  }();
  static const kvl::prep::StepRow rows[] = {{.control = "", .caption = "kvlfactor", .reads = reads}};
  static const kvl::prep::StepTable table = {.form = "kvlfactor", .caption = "kvlfactor", .rows = rows};
  return {.name = "kvlfactor", .clientSettings = {}, .startForm = {}, .tables = {&table}};
}

}  // namespace

int main(int argc, char** argv) {
  kvl::platform::IgnoreWriteSignals();
  static constexpr kvl::platform::OptionRule kRules[] = {
      {.name = "drive-c", .value = "a folder"},
      {.name = "list"},
      {.name = "help", .letter = 'h'},
      {.name = "version"},
  };
  const kvl::platform::CommandLine line = kvl::platform::ParseCommandLine(kvl::platform::Arguments(argc, argv), kRules);
  if (!line.error.empty()) return Usage(line.error);
  if (line.Has("help")) {
    std::cout << kUsage << std::flush;
    return std::cout ? 0 : WriteFailed();
  }
  if (line.Has("version")) {
    std::cout << "kvlfactor " KVL_VERSION "\n" << std::flush;
    return std::cout ? 0 : WriteFailed();
  }
  const std::optional<std::string> driveC = line.Value("drive-c");
  const std::vector<std::string>& words = line.words;
  if (line.Has("list")) return words.empty() ? List() : Usage("--list takes no other arguments");
  if (words.size() < 2) return Usage(words.empty() ? "a horse id and at least one name are needed" : "no name given");

  const std::string& horseId = words[0];
  if (!kvl::platform::IsSafeComponent(horseId) || !kvl::platform::IsSafeComponent(files::ExFileName(horseId)))
    return Usage(kvl::platform::UnusableName(horseId));
  std::vector<Definition> definitions;
  for (std::size_t i = 1; i < words.size(); ++i) {
    auto definition = Find(words[i]);
    if (!definition) return Usage("unknown name: " + kvl::platform::DisplayName(words[i]) + " (see --list)");
    definitions.push_back(std::move(*definition));
  }

  kvl::platform::Drive drive(kvl::platform::Drive::DefaultDriveC(driveC));
  ErrorHost host;
  const kvl::app::Program tool = ToolProgram();
  const std::unique_ptr<kvl::platform::StepGuard> guard = kvl::app::DataFolderGuard(tool, host, drive);
  host.SetStepGuard(guard.get());
  host.RunStep({"kvlfactor", ""}, "kvlfactor", [&] { Evaluate(drive, host, horseId, definitions); });
  if (!std::cout.flush()) {
    WriteFailed();
    return 1;
  }
  return host.messages > 0 ? 1 : 0;
}
