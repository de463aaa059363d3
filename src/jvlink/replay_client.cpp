/*
 * Serves a local folder of delivered files through the Client interface. JVOpen lists and checks
 * the folder, then starts a thread that brings files the cache lacks into the cache folder; JVRead
 * walks the same list in name order and hands out one record per call, from the cache or straight
 * from the delivery. The two run side by side and meet in the cache folder, while the thread
 * reports through a counter and a failure flag that Status reads. JVOpen must come before Status
 * and JVRead, and Close joins the thread before it resets the shared state.
 */
#include "jvlink/replay_client.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <utility>

#include "records/hs.h"
#include "records/kinds.h"

namespace kvl::jvlink {

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kEndOfData = 0;
// Ends one file, not the reading: the caller reads again and gets the next file, or kEndOfData
// after the last.
constexpr std::int32_t kEndOfFile = -1;
constexpr std::string_view kSettingKey = "delivery=";
// The leading dot keeps half-fetched files apart from delivered names, since List skips names that
// begin with one and IsPlainName refuses them.
constexpr std::string_view kPartialPrefix = ".part-";

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// True when `inner` is `outer` or lies below it.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  // weakly_canonical resolves links and also accepts a path whose last parts do not exist yet, as
  // a cache folder before the first fetch.
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec);
  if (ec) return false;
  const fs::path b = fs::weakly_canonical(outer, ec);
  if (ec) return false;
  auto ai = a.begin();
  // Compares whole components, not characters: /a/bc is not within /a/b, because "bc" differs from
  // "b".
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;  // a trailing separator
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

// A name that joins the cache folder as one file of it.
bool IsPlainName(const std::string& name) {
  // Refusing a leading dot rules out "." and ".." as well as the partial files.
  if (name.empty() || name.front() == '.') return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; });
}

std::string Timestamp(const struct timespec& t) {
  std::tm tm{};
  const std::time_t s = t.tv_sec;
  if (!::localtime_r(&s, &tm)) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &tm);
  return text;
}

}  // namespace

bool RecordStream::Open(const fs::path& file) {
  Close();
  fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  // At least one byte, because a read of size zero returns 0 and would pass for the end of the
  // file.
  buffer_.resize(std::max<std::size_t>(chunk_, 1));
  at_ = end_ = 0;
  return true;
}

void RecordStream::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  at_ = end_ = 0;
}

// Collects one record up to and including its CR LF, over as many chunks as it takes. With chunks
// of four bytes, "ABC\r" is appended first; the next chunk begins with the LF, which completes the
// five-byte record, and at_ = 1 is where the following record starts.
RecordStream::Next RecordStream::Read(std::string& record) {
  record.clear();
  if (fd_ < 0) return Next::kError;
  for (;;) {
    if (at_ == end_) {
      ssize_t n;
      do n = ::read(fd_, buffer_.data(), buffer_.size());
      while (n < 0 && errno == EINTR);
      if (n < 0) return Next::kError;
      // Bytes left at the end without a CR LF still go out as a record; the call after that finds
      // nothing and gives kEnd.
      if (n == 0) return record.empty() ? Next::kEnd : Next::kRecord;
      at_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    const char* from = buffer_.data() + at_;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', end_ - at_));
    if (!lf) {
      record.append(from, end_ - at_);
      at_ = end_;
      continue;
    }
    const auto length = static_cast<std::size_t>(lf - from) + 1;
    record.append(from, length);
    at_ += length;
    // A lone LF belongs to the record; its CR may have come in the last read.
    if (record.size() >= 2 && record[record.size() - 2] == '\r') return Next::kRecord;
  }
}

ReplayClient::Places ReplayClient::DefaultPlaces() {
  fs::path home = Env("HOME");
  if (home.empty()) {
    if (const struct passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  auto base = [&](const char* variable, const char* fallback) {
    fs::path p = Env(variable);
    // Relative values are to be ignored.
    if (p.empty() || p.is_relative()) p = home / fallback;
    return p;
  };
  Places places;
  places.settingsFile = base("XDG_CONFIG_HOME", ".config") / "kvl" / "client.conf";
  places.cacheFolder = base("XDG_CACHE_HOME", ".cache") / "kvl" / "cache";
  if (const std::string delivery = Env("KVL_DELIVERY"); !delivery.empty()) places.deliveryOverride = delivery;
  return places;
}

// The stream takes its chunk size from tuning_, so the class must declare tuning_ before stream_:
// members are initialised in declaration order, not in the order written here.
ReplayClient::ReplayClient(platform::Host& host, Places places, Tuning tuning)
    : host_(host), places_(std::move(places)), tuning_(std::move(tuning)), stream_(tuning_.readChunk) {}

// The thread uses this object's members, and destroying a std::thread that is still joinable
// terminates the program.
ReplayClient::~ReplayClient() { StopFetch(); }

// A non-empty override wins; otherwise the first "delivery=" line with something after it counts.
// The file is read afresh on each call, so a changed setting takes effect without a restart.
std::optional<fs::path> ReplayClient::DeliveryFolder() const {
  if (places_.deliveryOverride && !places_.deliveryOverride->empty()) return places_.deliveryOverride;
  std::ifstream in(places_.settingsFile);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(kSettingKey) && line.size() > kSettingKey.size()) return fs::path(line.substr(kSettingKey.size()));
  }
  return std::nullopt;
}

std::string ReplayClient::SourceText() const {
  const auto folder = DeliveryFolder();
  if (!folder) return "配信フォルダ: 未設定";
  const bool overridden = places_.deliveryOverride && !places_.deliveryOverride->empty();
  return "配信フォルダ: " + folder->string() + (overridden ? "（KVL_DELIVERY）" : "");
}

bool ReplayClient::StartsWithDeliveredKind(std::string_view head) {
  if (head.size() < 2) return false;
  const std::string_view kind = head.substr(0, 2);
  return records::FindStoredKind(kind) != nullptr || kind == records::hs::kLayout.kind;
}

std::optional<std::vector<ReplayClient::Delivered>> ReplayClient::List(const fs::path& folder) {
  std::vector<Delivered> files;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    Delivered file{std::move(name), {}, false};
    // stat follows links, so a link to a regular file is listed, with the size and times of its
    // target.
    if (::stat(it->path().c_str(), &file.st) != 0 || !S_ISREG(file.st.st_mode)) continue;
    files.push_back(std::move(file));
  }
  // A failed increment turns the iterator into the end iterator, which leaves the loop before the
  // test inside it; the error has to be caught here, or a partial list would pass for a whole one.
  if (ec) return std::nullopt;
  // Directory order is unspecified; sorting fixes the order in which JVRead delivers the files.
  std::sort(files.begin(), files.end(), [](const Delivered& a, const Delivered& b) { return a.name < b.name; });
  return files;
}

bool ReplayClient::AnyDelivered(const fs::path& folder, const std::vector<Delivered>& files) {
  for (const Delivered& f : files) {
    // Not blocking, in case a pipe has taken the file's place since it was listed.
    const int fd = ::open((folder / f.name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    char head[2];
    std::size_t got = 0;
    while (got < sizeof head) {
      const ssize_t n = ::read(fd, head + got, sizeof head - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (StartsWithDeliveredKind(std::string_view(head, got))) return true;
  }
  return false;
}

ReplayClient::Folder ReplayClient::Verdict(const fs::path& folder, const std::optional<std::vector<Delivered>>& files) {
  if (!files) return Folder::kUnreadable;
  if (files->empty()) return Folder::kEmpty;
  return AnyDelivered(folder, *files) ? Folder::kDelivery : Folder::kNoDelivery;
}

ReplayClient::Folder ReplayClient::CheckFolder(const fs::path& folder) { return Verdict(folder, List(folder)); }

// Tells the user the reason itself, so callers only return their own failure code. An empty folder
// is accepted: opening it gives no files, and the first JVRead returns kEndOfData.
bool ReplayClient::Refused(const fs::path& folder, Folder verdict) const {
  std::error_code ec;
  switch (verdict) {
    case Folder::kDelivery:
    case Folder::kEmpty:
      return false;
    case Folder::kNoDelivery: {
      std::string kinds;
      for (const records::StoredKind& k : records::kStoredKinds) kinds += std::string(k.kind) + " ";
      kinds += records::hs::kLayout.kind;
      host_.MessageBox("配信データのないフォルダです: " + folder.string() + "（どのファイルも " + kinds +
                       " のレコードで始まっていません）");
      return true;
    }
    case Folder::kUnreadable:
      host_.MessageBox((fs::is_directory(folder, ec) ? "配信フォルダを読めませんでした: " : "配信フォルダがありません: ") +
                       folder.string());
      return true;
  }
  return true;
}

std::optional<std::int32_t> ReplayClient::JVInit(const std::string&) { return 0; }

std::optional<std::int32_t> ReplayClient::SettingsDialog() {
  // The chooser opens at the folder in use, so a small change is a small step.
  const auto chosen = host_.ChooseFolder("配信フォルダ", DeliveryFolder().value_or(fs::path()));
  // Closed without a folder: the setting stays as it was, and nothing failed.
  if (!chosen || chosen->empty()) return 0;
  // A folder the next set-up could not use is refused before the setting
  // changes: that set-up would delete the stored records first.
  if (Refused(*chosen, CheckFolder(*chosen))) return -1;
  std::error_code ec;
  // Stored as an absolute path, since a relative one would change its meaning with the working
  // directory of a later run.
  const std::string folder = fs::absolute(*chosen, ec).lexically_normal().string();
  // The setting is one line.
  if (ec || folder.find_first_of("\r\n") != std::string::npos) return -1;
  fs::create_directories(places_.settingsFile.parent_path(), ec);
  std::ofstream out(places_.settingsFile, std::ios::binary | std::ios::trunc);
  out << kSettingKey << folder << '\n';
  out.close();
  // Looked at after close, because buffered output may fail only when it is flushed.
  return out ? 0 : -1;
}

std::optional<std::int32_t> ReplayClient::JVOpen(std::string&, std::string&, std::int32_t, std::int32_t& readCount,
                                                 std::int32_t& downloadCount, std::string& lastFileTimestamp) {
  (void)Close();
  const auto folder = DeliveryFolder();
  if (!folder) {
    host_.MessageBox("配信フォルダが設定されていません。「設定」で配信フォルダを選んでください"
                     "（コマンドラインでは settings --delivery DIR）");
    return kNoDelivery;
  }
  auto listed = List(*folder);
  if (Refused(*folder, Verdict(*folder, listed))) return kNoDelivery;
  // Fetching into the delivery or the drive would serve or overwrite them.
  if (IsWithin(places_.cacheFolder, *folder)) return kNoDelivery;
  for (const fs::path& out : places_.keepOut)
    if (IsWithin(places_.cacheFolder, out)) return kNoDelivery;
  // The list has a value here: an unreadable folder gave kUnreadable, which Refused turned away
  // above.
  std::vector<Delivered> files = std::move(*listed);
  if (files.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return kNoDelivery;

  delivery_ = *folder;
  files_ = std::move(files);
  std::int32_t missing = 0;
  struct timespec newest{};
  // With five files of which two are cached, readCount is 5 and downloadCount 3, and Status climbs
  // from 0 to 3 as the thread works.
  for (Delivered& f : files_) {
    f.cached = IsCached(f);
    if (!f.cached) ++missing;
    // Comparing seconds is enough, as the timestamp text shows nothing finer.
    if (f.st.st_mtim.tv_sec > newest.tv_sec) newest = f.st.st_mtim;
  }
  readCount = static_cast<std::int32_t>(files_.size());
  downloadCount = missing;
  lastFileTimestamp = files_.empty() ? std::string() : Timestamp(newest);
  if (missing > 0) {
    // The thread gets its own copies, because DeleteFile may change entries of files_ while it
    // runs.
    std::vector<Delivered> toFetch;
    for (const Delivered& f : files_)
      if (!f.cached) toFetch.push_back(f);
    fetcher_ = std::thread(&ReplayClient::Fetch, this, std::move(toFetch));
  }
  open_ = true;
  return 0;
}

// A cached file counts as current when its size and its modification time, to the nanosecond,
// match the listing; contents are not compared.
bool ReplayClient::IsCached(const Delivered& file) const {
  struct stat st;
  const fs::path cached = places_.cacheFolder / file.name;
  return ::stat(cached.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == file.st.st_size &&
         SameTime(st.st_mtim, file.st.st_mtim);
}

std::optional<std::int32_t> ReplayClient::Status() {
  if (!open_) return kNotOpen;
  if (failed_) return kFetchFailed;
  return fetched_.load();
}

void ReplayClient::Fetch(std::vector<Delivered> missing) {
  std::string buffer;
  for (const Delivered& file : missing) {
    if (stopping_) return;
    if (!FetchFile(file, buffer)) {
      // A stopped fetch is no failure: the caller stopped it.
      if (!stopping_) failed_ = true;
      return;
    }
    // Counted after the file has its final name, so Status covers finished files only.
    ++fetched_;
    if (tuning_.afterFetchStep) tuning_.afterFetchStep(stopping_);
  }
}

bool ReplayClient::FetchFile(const Delivered& file, std::string& buffer) {
  const fs::path source = delivery_ / file.name;
  const fs::path target = places_.cacheFolder / file.name;
  const fs::path partial = places_.cacheFolder / (std::string(kPartialPrefix) + file.name);
  std::error_code ec;
  fs::create_directories(places_.cacheFolder, ec);
  if (ec) return false;
  ::unlink(partial.c_str());

  // A half-fetched file never keeps its final name.
  struct Partial {
    // Refers to the local `partial`, which is declared earlier and so outlives this guard.
    const fs::path& path;
    int from = -1, to = -1;
    bool keep = false;
    ~Partial() {
      if (from >= 0) ::close(from);
      if (to >= 0) ::close(to);
      if (!keep) ::unlink(path.c_str());
    }
  } part{partial};
  // The rename puts a complete file over any outdated cached one in a single step. Only after it
  // succeeds does the guard let go; on failure the partial file is removed.
  auto finish = [&] {
    if (::rename(partial.c_str(), target.c_str()) != 0) return false;
    part.keep = true;
    return true;
  };
  // A hard link shares the source's size and times, so IsCached accepts it without any copying.
  // The flag makes the link point at the file behind a symbolic link rather than at the link
  // itself.
  if (tuning_.hardLinks && ::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, partial.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return finish();

  // Another file system, or one without links: copy, a chunk at a time.
  part.from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (part.from < 0) return false;
  part.to = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (part.to < 0) return false;
  buffer.resize(std::max<std::size_t>(tuning_.copyChunk, 1));
  for (;;) {
    if (stopping_) return false;
    ssize_t n;
    do n = ::read(part.from, buffer.data(), buffer.size());
    while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    if (n == 0) break;
    // A write may take fewer bytes than offered; the rest is offered again from where it stopped.
    for (ssize_t put = 0; put < n;) {
      const ssize_t w = ::write(part.to, buffer.data() + put, static_cast<std::size_t>(n - put));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return false;
      put += w;
    }
    if (tuning_.afterFetchStep) tuning_.afterFetchStep(stopping_);
  }
  // The copy takes the source's times: that is what marks it cached.
  struct stat st;
  if (::fstat(part.from, &st) != 0) return false;
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  // Set after the last write, since writing would move the modification time again.
  if (::futimens(part.to, times) != 0) return false;
  // Closed by hand because close can still report a failed write; the exchange leaves -1 behind so
  // that the guard does not close the descriptor twice.
  const int closed = ::close(std::exchange(part.to, -1));
  if (closed != 0) return false;
  return finish();
}

// Waits for the thread to end; a running copy notices the flag before its next chunk. The flag
// stays set until Close clears it. A second call finds nothing to join.
void ReplayClient::StopFetch() {
  stopping_ = true;
  if (fetcher_.joinable()) fetcher_.join();
}

std::optional<std::int32_t> ReplayClient::JVRead(std::string& buffer, std::int32_t&, std::string& fileName) {
  if (!open_) return kNotOpen;
  if (!stream_.open()) {
    if (readAt_ >= files_.size()) return kEndOfData;
    const Delivered& file = files_[readAt_];
    // What the cache does not hold as delivered is read where it lies.
    const fs::path from = IsCached(file) ? places_.cacheFolder / file.name : delivery_ / file.name;
    // readAt_ stays put on failure, so the next call tries the same file again.
    if (!stream_.Open(from)) return kReadFailed;
  }
  switch (stream_.Read(record_)) {
    case RecordStream::Next::kRecord:
      // Swapping passes the record on without copying; what the caller's buffer held lands in
      // record_, which the next Read clears.
      buffer.swap(record_);
      fileName = files_[readAt_].name;
      return static_cast<std::int32_t>(std::min<std::size_t>(buffer.size(), std::numeric_limits<std::int32_t>::max()));
    case RecordStream::Next::kEnd:
      stream_.Close();
      fileName = files_[readAt_].name;
      ++readAt_;
      return kEndOfFile;
    case RecordStream::Next::kError:
      break;
  }
  // The file is closed but readAt_ does not move, so a further JVRead starts this file again from
  // its first record.
  stream_.Close();
  return kReadFailed;
}

// Removes the cached copy and leaves the delivery alone. JVRead checks the cache anew when it
// opens a file, so a file deleted here is then read from the delivery folder.
std::optional<std::int32_t> ReplayClient::DeleteFile(std::string& fileName) {
  if (!IsPlainName(fileName)) return -1;
  const fs::path file = places_.cacheFolder / fileName;
  struct stat st;
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  if (::unlink(file.c_str()) != 0) return -1;
  for (Delivered& f : files_)
    if (f.name == fileName) f.cached = false;
  return 0;
}

// Ends the fetching but leaves the client open: Status still answers, and JVRead can go on with
// files that were not fetched.
bool ReplayClient::Cancel() {
  StopFetch();
  return true;
}

std::optional<std::int32_t> ReplayClient::Close() {
  stream_.Close();
  // Must come before the resets below: the thread reads delivery_ and writes fetched_ and failed_,
  // and clearing stopping_ while it runs would let it carry on.
  StopFetch();
  open_ = false;
  files_.clear();
  delivery_.clear();
  fetched_ = 0;
  stopping_ = failed_ = false;
  readAt_ = 0;
  return 0;
}

}  // namespace kvl::jvlink
