// The replay client's delivery reading, over a delivery folder made from the
// input: up to six files with names and bytes from it (a name starting with
// '.' and a folder among them perhaps), some already in the cache, read in
// chunks of 1 to 64 bytes, fetched on the client's thread by hard links or
// by copies of a few bytes at a time, the reads interleaved with the fetching.
//
// Properties: a folder whose files served all start with something other
// than a delivered record's kind is refused by the open (-1, one message,
// the counts untouched); otherwise the open counts the files served and
// those to fetch; the
// status never fails and ends with every file in the cache as delivered;
// the reads serve the files in byte order of their names, each cut into
// whole records that end with their first CR LF, the bytes after the last
// CR LF one last record, then -1 with the file's name; 0 after the last.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "fuzz_check.h"
#include "jvlink/replay_client.h"
#include "support/fake_host.h"

namespace {

namespace fs = std::filesystem;
using kvl::jvlink::ReplayClient;

struct Read {
  std::int32_t code;
  std::string record;
  std::string file;
  friend bool operator==(const Read&, const Read&) = default;
};

std::string Describe(const std::vector<Read>& reads, std::size_t i) {
  if (i >= reads.size()) return "nothing";
  const Read& r = reads[i];
  return std::to_string(r.code) + " " + kvl::fuzz::Escaped(r.file) + " [" + kvl::fuzz::Escaped(r.record) + "]";
}

void CopyTimes(const fs::path& from, const fs::path& to) {
  struct stat st;
  KVL_CHECK(::stat(from.c_str(), &st) == 0);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  KVL_CHECK(::utimensat(AT_FDCWD, to.c_str(), times, 0) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const fs::path top = kvl::fuzz::Scratch();
  const fs::path delivery = top / "delivery", cache = top / "cache" / "kvl";
  std::error_code ec;
  fs::remove_all(delivery, ec);
  fs::remove_all(top / "cache", ec);
  fs::create_directories(delivery);
  fs::create_directories(cache);

  ReplayClient::Tuning tuning;
  tuning.readChunk = in.ConsumeIntegralInRange<std::size_t>(1, 64);
  tuning.hardLinks = in.ConsumeBool();
  tuning.copyChunk = in.ConsumeIntegralInRange<std::size_t>(1, 300);

  // Most inputs are random bytes: one file may be made to start as a
  // delivered record, so that the reads are reached.
  const bool marked = in.ConsumeBool();
  // The delivered files, by name; a later file of the same name replaces it.
  std::map<std::string, std::string> files;
  std::map<std::string, bool> precached;
  const int count = in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < count; ++i) {
    std::string name = in.ConsumeRandomLengthString(12);
    for (char& c : name)
      if (c == '/' || c == '\0') c = '_';
    if (name.empty() || name == "." || name == "..") name = "F" + std::to_string(i);
    const bool folder = in.ConsumeBool() && in.ConsumeBool();
    const bool inCache = in.ConsumeBool();
    std::string bytes = in.ConsumeRandomLengthString(600);
    if (marked && i == 0) bytes.insert(0, "SE");
    if (fs::exists(delivery / name)) continue;
    if (folder) {
      fs::create_directory(delivery / name);  // never served
      continue;
    }
    kvl::testing::WriteBytes(delivery / name, bytes);
    if (name.front() == '.') continue;  // never served
    if (inCache) {
      // As fetched before: the same bytes and times.
      kvl::testing::WriteBytes(cache / name, bytes);
      CopyTimes(delivery / name, cache / name);
    }
    files[name] = std::move(bytes);
    precached[name] = inCache;
  }

  kvl::testing::FakeHost host;
  ReplayClient::Places places;
  places.settingsFile = top / "client.conf";
  places.deliveryOverride = delivery;
  places.cacheFolder = cache;
  ReplayClient client(host, places, tuning);

  static const char* const kKinds[] = {"RA", "SE", "UM", "HN", "KS", "SK", "CH", "BR", "BN", "HS"};
  const bool isDelivery = files.empty() || std::any_of(files.begin(), files.end(), [](const auto& f) {
                          return std::any_of(std::begin(kKinds), std::end(kKinds),
                                             [&](const char* k) { return f.second.starts_with(k); });
                        });
  std::string kinds = "RACE", from = "20200101000000", stamp;
  std::int32_t readCount = -9, downloadCount = -9;
  const auto opened = client.JVOpen(kinds, from, 3, readCount, downloadCount, stamp);
  if (!isDelivery) {
    KVL_CHECK(opened == -1 && readCount == -9 && downloadCount == -9 && host.messages.size() == 1);
    KVL_CHECK(ReplayClient::CheckFolder(delivery) == ReplayClient::Folder::kNoDelivery);
    return 0;
  }
  KVL_CHECK(opened == 0 && host.messages.empty());
  KVL_CHECK(readCount == static_cast<std::int32_t>(files.size()));
  std::int32_t toFetch = 0;
  for (const auto& [name, cached] : precached) toFetch += cached ? 0 : 1;
  KVL_CHECK(downloadCount == toFetch);

  std::vector<Read> expected;
  for (const auto& [name, bytes] : files) {
    for (const std::string& record : kvl::fuzz::ClientRecords(bytes))
      expected.push_back({static_cast<std::int32_t>(record.size()), record, name});
    expected.push_back({-1, "", name});
  }
  expected.push_back({0, "", ""});

  // Reads and status calls in the order the input asks for, then the rest.
  std::vector<Read> got;
  std::int32_t fetched = 0;
  std::string buffer, file;
  std::int32_t bufferSize = 0;
  const std::size_t limit = expected.size() + 8;
  auto statusOnce = [&] {
    const auto status = client.Status();
    KVL_CHECK(status.has_value() && *status >= fetched && *status <= toFetch);
    fetched = *status;
  };
  auto readOnce = [&] {
    const auto code = client.JVRead(buffer, bufferSize, file);
    KVL_CHECK(code.has_value());
    if (*code > 0) KVL_CHECK(*code == static_cast<std::int32_t>(buffer.size()));
    got.push_back({*code, *code > 0 ? buffer : std::string(), *code == 0 ? std::string() : file});
  };
  while (in.remaining_bytes() > 0 && got.size() < limit && (got.empty() || got.back().code != 0)) {
    if (in.ConsumeBool()) {
      statusOnce();
    } else {
      readOnce();
    }
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fetched < toFetch && std::chrono::steady_clock::now() < until) {
    statusOnce();
    if (fetched < toFetch) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  KVL_CHECK(fetched == toFetch);
  while (got.size() < limit && (got.empty() || got.back().code != 0)) readOnce();

  for (std::size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
    if (i < got.size() && i < expected.size() && got[i] == expected[i]) continue;
    std::fprintf(stderr, "read %zu: got %s, expected %s\n", i, Describe(got, i).c_str(), Describe(expected, i).c_str());
    kvl::fuzz::PropertyFailed("the reads serve every delivered record whole", __FILE__, __LINE__);
  }
  // Every record but a file's last ends with its only CR LF.
  for (const Read& r : got) {
    if (r.code <= 0) continue;
    const std::size_t crlf = r.record.find("\r\n");
    KVL_CHECK(crlf == std::string::npos || crlf + 2 == r.record.size());
  }

  // The cache holds every file as delivered, and nothing half-fetched.
  for (const auto& [name, bytes] : files) KVL_CHECK(kvl::testing::ReadBytes(cache / name) == bytes);
  for (const auto& e : fs::directory_iterator(cache)) KVL_CHECK(files.count(e.path().filename().native()) == 1);
  KVL_CHECK(client.Close() == 0);
  return 0;
}
