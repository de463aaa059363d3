// The list a step runs on (formats::ReadStepIdList), with its cut-line
// rule. Input: a mode byte, then either the list's bytes as they lie, or
// identifiers to write and a place to cut the written file.
//
// Bytes as they lie: the list gives every value the value reader finds, and
// says it is cut, naming the file, exactly when it is not empty and its last
// byte is no line feed. Written lists: the identifiers come back (a double
// quote as a blank) with no problem; cut anywhere but after a line end, the
// list says so and gives the identifiers before the cut whole, the one cut
// through as the part before the cut. A missing list is empty and no
// problem; a folder in its place is unreadable and said.
//
// Seeds: the head of the generator's horse list and jockey list.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/id_list.h"
#include "fuzz_check.h"
#include "platform/text_file.h"

namespace {

namespace fs = std::filesystem;
using kvl::formats::ReadStepIdList;
using kvl::formats::StepIdList;
using kvl::platform::DosPath;

const DosPath kList("C:\\KVLQM7DPROJECT\\KETTONUM20200101.dat");
constexpr const char* kSpelling = "C:\\KVLQM7DPROJECT\\KETTONUM20200101.dat";

fs::path Folder() { return kvl::fuzz::Scratch() / "KVLQM7DPROJECT"; }
fs::path ListPath() { return Folder() / "KETTONUM20200101.dat"; }

std::vector<std::string> Values(const std::string& bytes) {
  kvl::platform::ValueReader reader(bytes);
  std::vector<std::string> out;
  while (auto v = reader.Next()) out.push_back(std::move(*v));
  return out;
}

StepIdList Read() {
  kvl::platform::Drive drive(kvl::fuzz::Scratch());
  return ReadStepIdList(drive, kList);
}

void CheckAsTheyLie(const std::string& bytes) {
  kvl::testing::WriteBytes(ListPath(), bytes);
  const StepIdList list = Read();
  KVL_CHECK(list.readable);
  KVL_CHECK(list.ids == Values(bytes));
  const bool cut = !bytes.empty() && bytes.back() != '\n';
  KVL_CHECK(list.problem.ok() == !cut);
  if (cut) KVL_CHECK(list.problem.why().find(kSpelling) != std::string::npos);
}

void CheckWritten(FuzzedDataProvider& in) {
  std::vector<std::string> ids;
  const int count = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < count; ++i) ids.push_back(in.ConsumeRandomLengthString(14));
  {
    kvl::platform::Drive drive(kvl::fuzz::Scratch());
    auto out = kvl::platform::TextWriter::Create(drive, kList);
    KVL_CHECK(out.ok());
    for (const std::string& id : ids) KVL_CHECK(kvl::formats::WriteId(*out, id).ok());
    KVL_CHECK(out->Close().ok());
  }
  for (std::string& id : ids)
    for (char& c : id)
      if (c == '"') c = ' ';
  const std::string bytes = kvl::testing::ReadBytes(ListPath());
  const StepIdList whole = Read();
  KVL_CHECK(whole.readable && whole.problem.ok());
  KVL_CHECK(whole.ids == ids);
  if (bytes.empty()) return;

  // A writer that failed part way: the file ends at `at`.
  const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(1, bytes.size());
  kvl::testing::WriteBytes(ListPath(), bytes.substr(0, at));
  const StepIdList cut = Read();
  KVL_CHECK(cut.readable);
  KVL_CHECK(cut.problem.ok() == (bytes[at - 1] == '\n'));
  // The line the cut falls in: each line is `"id"` and CR LF.
  std::size_t line = 0, start = 0;
  for (; line < ids.size(); ++line) {
    const std::size_t end = start + ids[line].size() + 4;
    if (at < end) break;
    start = end;
  }
  const std::size_t complete = line;
  KVL_CHECK(cut.ids.size() == complete || cut.ids.size() == complete + 1);
  for (std::size_t i = 0; i < complete; ++i) KVL_CHECK(cut.ids[i] == ids[i]);
  if (cut.ids.size() > complete) {
    // Cut after the opening quote: the part of the id before the cut.
    const std::size_t kept = std::min(at - start - 1, ids[line].size());
    KVL_CHECK(cut.ids[complete] == ids[line].substr(0, kept));
  } else {
    KVL_CHECK(at - start <= 1 || line == ids.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder());
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: {
      const StepIdList missing = Read();
      KVL_CHECK(missing.readable && missing.problem.ok() && missing.ids.empty());
      fs::create_directory(ListPath());
      const StepIdList folder = Read();
      KVL_CHECK(!folder.readable && !folder.problem.ok() && folder.ids.empty());
      KVL_CHECK(folder.problem.why().find(kSpelling) != std::string::npos);
      break;
    }
    case 1:
    case 2:
    case 3:
      CheckWritten(in);
      break;
    default:
      CheckAsTheyLie(in.ConsumeRemainingBytesAsString());
      break;
  }
  return 0;
}
