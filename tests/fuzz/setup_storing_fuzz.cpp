// The set-up download storing a delivery served by the replay client: a
// delivery folder of up to five files of records of the nine stored kinds,
// market-transaction lines, records of other kinds and stray bytes, over a
// data folder holding raw files of an earlier download.
//
// Properties: every press starts from nothing; each record, cut by the
// client's rule (up to and including its first CR LF, the bytes after a
// file's last CR LF one last record), is stored in the raw file of its kind
// in the stored layout, in the order the client serves the files (byte
// order of their names) and the records, and every market-transaction record
// is appended to the market file as it came; records of other kinds are
// passed over. Nothing is reported, but for an empty delivery, which has no
// data and leaves no raw file, and a folder none of whose files starts with a
// record of a delivered kind, which the client refuses at the open.
//
// Seeds: the first records of a few of the generator's delivery files.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "download/kvlf1setup20.h"
#include "download/setup_download.h"
#include "formats/files.h"
#include "fuzz_check.h"
#include "jvlink/replay_client.h"
#include "records/cut.h"
#include "records/kinds.h"
#include "support/fake_host.h"

namespace {

namespace fs = std::filesystem;
namespace files = kvl::formats::files;
using kvl::records::kStoredKinds;

constexpr std::array<std::string_view, 3> kOtherKinds = {"HS", "TK", "AV"};

// A delivered record of `kind`: the input's bytes repeated to about the
// kind's delivered length, sometimes a little shorter or longer, CR LF at
// the end unless the input says otherwise.
std::string Record(FuzzedDataProvider& in, std::string_view kind, int length) {
  std::string body = in.ConsumeRandomLengthString(64);
  if (body.empty()) body = " ";
  length += in.ConsumeIntegralInRange(-3, 3) * in.ConsumeIntegralInRange(0, 40);
  std::string record(kind);
  while (static_cast<int>(record.size()) + 2 < length) record += body;
  record.resize(static_cast<std::size_t>(std::max(length - 2, 2)));
  if (!in.ConsumeBool() || in.ConsumeBool()) record += "\r\n";
  return record;
}

std::string RawName(std::size_t slot) {
  const std::string_view path = files::kRawFiles[slot];
  return std::string(path.substr(path.rfind('\\') + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const fs::path top = kvl::fuzz::Scratch();
  const fs::path delivery = top / "delivery", cache = top / "cache", folder = top / "drive" / "KVLQM7DPROJECT";
  std::error_code ec;
  for (const fs::path& p : {delivery, cache, top / "drive"}) fs::remove_all(p, ec);
  fs::create_directories(delivery);
  fs::create_directories(folder);

  // An earlier download's files.
  for (std::size_t slot = 0; slot < kStoredKinds.size(); ++slot)
    kvl::testing::WriteBytes(folder / RawName(slot), "earlier\r\n");
  kvl::testing::WriteBytes(folder / "HS20200101.dat", "earlier\r\n");

  std::map<std::string, std::string> served;  // by name: the client's order
  const int count = in.ConsumeIntegralInRange(0, 5);
  for (int f = 0; f < count; ++f) {
    std::string name = in.ConsumeRandomLengthString(10);
    for (char& c : name)
      if (c == '/' || c == '\0') c = '_';
    if (name.empty() || name == "." || name == "..") name = "F" + std::to_string(f);
    std::string bytes;
    const int records = in.ConsumeIntegralInRange(0, 6);
    for (int r = 0; r < records; ++r) {
      const int choice = in.ConsumeIntegralInRange(0, 12);
      if (choice < static_cast<int>(kStoredKinds.size())) {
        const auto& kind = kStoredKinds[static_cast<std::size_t>(choice)];
        bytes += Record(in, kind.kind, kind.layout->deliveredLength);
      } else if (choice < static_cast<int>(kStoredKinds.size() + kOtherKinds.size())) {
        bytes += Record(in, kOtherKinds[static_cast<std::size_t>(choice) - kStoredKinds.size()], 200);
      } else {
        bytes += in.ConsumeRandomLengthString(80);  // stray bytes
      }
    }
    if (fs::exists(delivery / name)) continue;
    kvl::testing::WriteBytes(delivery / name, bytes);
    if (name.front() != '.') served[name] = bytes;
  }

  // What the download must store.
  std::array<std::string, kStoredKinds.size()> raw;
  std::string hs;
  {
    kvl::records::FieldList fields;
    std::string stored;
    for (const auto& [name, bytes] : served) {
      for (const std::string& record : kvl::fuzz::ClientRecords(bytes)) {
        const std::string_view kind = std::string_view(record).substr(0, 2);
        if (kind == "HS") hs += record;
        const auto* storedKind = kvl::records::FindStoredKind(kind);
        if (!storedKind) continue;
        kvl::records::StorePlan(*storedKind->layout).Store(record, fields, stored);
        raw[static_cast<std::size_t>(storedKind->slot - 1)] += stored;
      }
    }
  }

  kvl::testing::FakeHost host;
  kvl::jvlink::ReplayClient::Places places;
  places.settingsFile = top / "client.conf";
  places.deliveryOverride = delivery;
  places.cacheFolder = cache;
  places.keepOut = {top / "drive"};
  kvl::jvlink::ReplayClient::Tuning tuning;
  tuning.hardLinks = in.ConsumeBool();
  kvl::jvlink::ReplayClient client(host, places, tuning);
  kvl::platform::Drive drive(top / "drive");
  kvl::download::KVLF1SETUP20 form(host, drive, client);
  kvl::download::SetupDownload(form);

  KVL_CHECK(form.Text1.text() == "終了");
  bool delivered = false;
  for (const auto& [name, bytes] : served)
    delivered = delivered || kvl::jvlink::ReplayClient::StartsWithDeliveredKind(bytes);
  if (!served.empty() && !delivered) {
    // Not a delivery: refused at the open, so nothing of it is stored and
    // the earlier download's files are gone as after any failed open.
    KVL_CHECK(host.messages.size() == 2);
    KVL_CHECK(host.messages[0].starts_with("配信データのないフォルダです: " + delivery.string()));
    KVL_CHECK(host.messages[1] == "JVOpenエラー。RC=-1");
    for (std::size_t slot = 0; slot < kStoredKinds.size(); ++slot) KVL_CHECK(!fs::exists(folder / RawName(slot)));
    KVL_CHECK(kvl::testing::ReadBytes(folder / "HS20200101.dat").empty());
    return 0;
  }
  if (served.empty()) {
    KVL_CHECK(host.messages == std::vector<std::string>{"該当するデータがありません。"});
    for (std::size_t slot = 0; slot < kStoredKinds.size(); ++slot) KVL_CHECK(!fs::exists(folder / RawName(slot)));
    KVL_CHECK(kvl::testing::ReadBytes(folder / "HS20200101.dat").empty());
    return 0;
  }
  if (!host.messages.empty()) {
    for (const std::string& m : host.messages) std::fprintf(stderr, "message: %s\n", m.c_str());
    kvl::fuzz::PropertyFailed("a delivery is stored without a message", __FILE__, __LINE__);
  }
  for (std::size_t slot = 0; slot < kStoredKinds.size(); ++slot) {
    if (kvl::testing::ReadBytes(folder / RawName(slot)) == raw[slot]) continue;
    std::fprintf(stderr, "%s differs from the records delivered\n", RawName(slot).c_str());
    kvl::fuzz::PropertyFailed("each record is stored in its kind's raw file", __FILE__, __LINE__);
  }
  KVL_CHECK(kvl::testing::ReadBytes(folder / "HS20200101.dat") == hs);
  return 0;
}
