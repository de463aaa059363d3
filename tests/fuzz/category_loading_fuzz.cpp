// The category form's loading over a data folder of any files: the horse
// list, the status list, the female-line file and the turf model's six files
// (the totals, the category list, the three weight lists and the counts),
// each missing, a folder, or bytes from the input.
//
// Properties: the loading always ends; a table is either the file's values
// as its format arranges them or empty, and a file whose table stayed empty
// is named, as the subject of a line of the one message box, while a file
// whose table was filled is not. The horse list is every value of its file;
// the status list every value in pairs, an odd count unreadable; the
// female-line file every value in blocks of 13 x 6, a count that is not a
// multiple unreadable (a file without a value may be either); the totals the first thirty values, each 0 to 6000;
// each list, given the totals, totals[p] values per factor behind an unused
// element 0; without the totals nothing else of the model is read or named.
// The other surfaces' files are all missing and named.
//
// Seeds: the head of the generator's horse list, status list and female-line
// file, and its turf model cut down to a few categories a factor.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "category/category_loading.h"
#include "category/category_state.h"
#include "formats/files.h"
#include "fuzz_check.h"
#include "platform/convert.h"
#include "platform/text_file.h"
#include "support/fake_host.h"

namespace {

namespace fs = std::filesystem;
namespace files = kvl::formats::files;
using kvl::platform::DosPath;

constexpr int kFactors = 30;

enum class Held { kMissing, kFolder, kBytes };

struct Placed {
  std::string_view path;  // as the program spells it
  Held held = Held::kMissing;
  std::string bytes;
  std::vector<std::string> values;  // of the bytes, as the value reader gives them
};

fs::path HostPath(std::string_view path) {
  std::string rest(path.substr(3));  // after "C:\"
  for (char& c : rest)
    if (c == '\\') c = '/';
  return kvl::fuzz::Scratch() / rest;
}

std::vector<std::string> Values(const std::string& bytes) {
  kvl::platform::ValueReader reader(bytes);
  std::vector<std::string> out;
  while (auto v = reader.Next()) out.push_back(std::move(*v));
  return out;
}

// True when a line of `message` has `file` as the first file it names.
bool Named(const std::string& message, std::string_view file) {
  const std::string spelling = DosPath(file).Spelling();
  std::size_t start = 0;
  while (start < message.size()) {
    std::size_t end = message.find('\n', start);
    if (end == std::string::npos) end = message.size();
    const std::string_view line(message.data() + start, end - start);
    const std::size_t first = line.find("C:\\");
    if (first != std::string_view::npos && line.compare(first, spelling.size(), spelling) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool IsTotal(const std::string& v) {
  const auto n = kvl::platform::ToInt32(v);
  return n && *n >= 0 && *n <= 6000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const files::CategoryFileSet& turf = files::kSurfaceFiles[0].model;
  const std::array<std::string_view, 9> paths = {files::kHorseList, files::kHorseStatusList, files::kFemaleLineFile,
                                                 turf.totals,       turf.categories,         turf.agari,
                                                 turf.pace,         turf.soha,               turf.counts};
  std::array<Placed, 9> placed;
  for (std::size_t i = 0; i < paths.size(); ++i) placed[i].path = paths[i];
  std::error_code ec;
  fs::remove_all(kvl::fuzz::Scratch() / "KVLQM7DPROJECT", ec);
  fs::create_directories(kvl::fuzz::Scratch() / "KVLQM7DPROJECT" / "OPTION1N");
  for (Placed& p : placed) {
    const int choice = in.ConsumeIntegralInRange(0, 7);
    p.held = choice == 0 ? Held::kMissing : choice == 1 ? Held::kFolder : Held::kBytes;
    if (p.held == Held::kFolder) fs::create_directory(HostPath(p.path));
    if (p.held != Held::kBytes) continue;
    p.bytes = in.ConsumeRandomLengthString(6000);
    p.values = Values(p.bytes);
    kvl::testing::WriteBytes(HostPath(p.path), p.bytes);
  }

  kvl::platform::Drive drive(kvl::fuzz::Scratch());
  kvl::testing::FakeHost host;
  kvl::prep::StepContext context(drive, host, [](std::string) {});
  kvl::category::CategoryState state(drive);
  kvl::category::LoadCategoryTables(context, state);
  KVL_CHECK(host.messages.size() == 1);  // the dirt and jumps models are missing
  const std::string& message = host.messages.front();
  for (const std::size_t other : {1, 2}) KVL_CHECK(Named(message, files::kSurfaceFiles[other].model.totals));

  auto loaded = [&](const Placed& p, bool filled) {
    if (Named(message, p.path) == filled) {
      std::fprintf(stderr, "%s %s, and %s in:\n%s\n", std::string(p.path).c_str(),
                   filled ? "was read" : "was not read", filled ? "named" : "not named", message.c_str());
      kvl::fuzz::PropertyFailed("exactly the files not read are named", __FILE__, __LINE__);
    }
  };

  const Placed& horses = placed[0];
  KVL_CHECK(state.HorseKey == (horses.held == Held::kBytes ? horses.values : std::vector<std::string>()));
  loaded(horses, horses.held == Held::kBytes);

  const Placed& statuses = placed[1];
  const bool statusRead = statuses.held == Held::kBytes && statuses.values.size() % 2 == 0;
  KVL_CHECK(state.HorseStatusTable.size() == (statusRead ? statuses.values.size() / 2 : 0));
  for (std::size_t i = 0; i < state.HorseStatusTable.size(); ++i)
    KVL_CHECK(state.HorseStatusTable[i][0] == statuses.values[2 * i] &&
              state.HorseStatusTable[i][1] == statuses.values[2 * i + 1]);
  loaded(statuses, statusRead);

  // Whole blocks only. A file without a value may read as no block, or, with
  // blanks after its last line end, as a block cut short.
  const Placed& lines = placed[2];
  constexpr std::size_t kBlock = 13 * 6;
  const bool whole = lines.held == Held::kBytes && lines.values.size() % kBlock == 0;
  const bool filled = !state.FemaleLineTable.empty();
  if (filled) KVL_CHECK(whole && state.FemaleLineTable.size() * kBlock == lines.values.size());
  for (std::size_t b = 0; b < state.FemaleLineTable.size(); ++b) {
    const kvl::formats::FemaleLineBlock block = state.FemaleLineTable.Block(b);
    for (std::size_t g = 0; g < 13; ++g)
      for (std::size_t f = 0; f < 6; ++f) KVL_CHECK(block[g][f] == lines.values[b * kBlock + g * 6 + f]);
  }
  if (filled || lines.held != Held::kBytes || !lines.values.empty()) loaded(lines, filled);

  // The model.
  const kvl::formats::SurfaceModel& model = state.models[0];
  const Placed& totals = placed[3];
  bool totalsRead = totals.held == Held::kBytes && totals.values.size() >= kFactors;
  for (int p = 0; totalsRead && p < kFactors; ++p) totalsRead = IsTotal(totals.values[static_cast<std::size_t>(p)]);
  loaded(totals, totalsRead);
  std::size_t need = 0;
  for (int p = 1; p <= kFactors; ++p) {
    const std::int32_t t = model.CatTotal[static_cast<std::size_t>(p)];
    KVL_CHECK(t == (totalsRead ? *kvl::platform::ToInt32(totals.values[static_cast<std::size_t>(p - 1)]) : 0));
    need += static_cast<std::size_t>(t);
  }
  // Each list: need values, the first `need` of them converting.
  auto checkList = [&](const Placed& file, const auto& rows, auto convert) {
    bool read = totalsRead && file.held == Held::kBytes && file.values.size() >= need;
    for (std::size_t i = 0; read && i < need; ++i) read = convert(file.values[i]).has_value();
    if (!totalsRead) {
      KVL_CHECK(!Named(message, file.path));
    } else {
      loaded(file, read);
    }
    std::size_t i = 0;
    for (int p = 1; p <= kFactors; ++p) {
      const auto& row = rows[static_cast<std::size_t>(p)];
      if (!read) {
        KVL_CHECK(row.empty());
        continue;
      }
      KVL_CHECK(row.size() == static_cast<std::size_t>(model.CatTotal[static_cast<std::size_t>(p)]) + 1);
      for (std::size_t k = 1; k < row.size(); ++k) KVL_CHECK(row[k] == *convert(file.values[i++]));
    }
  };
  auto text = [](const std::string& v) { return std::optional<std::string>(v); };
  auto single = [](const std::string& v) { return kvl::platform::ToSingle(v); };
  checkList(placed[4], model.CatValue, text);
  checkList(placed[5], model.AgariWeight, single);
  checkList(placed[6], model.PaceWeight, single);
  checkList(placed[7], model.SohaWeight, single);
  checkList(placed[8], model.CatCount, [](const std::string& v) { return kvl::platform::ToInt32(v); });
  KVL_CHECK(state.modelIndex.has_value());
  return 0;
}
