// The Linux stand-in for the data-service client. It serves a delivery
// folder: the regular files directly in it whose names do not start with
// '.', in byte order of their names, each cut into records that end with CR
// LF. Like the data service's client, it fetches the files into its cache
// on a thread of its own from the open on, and a status call only says how
// far it has got, so that a progress form stays alive while it polls.
//
// A folder is a delivery when one of the files served starts with a record
// of a kind the data service delivers; the settings refuse any other folder
// that holds files (a README, notes), and the open refuses it too, since a
// set-up from it would end with the stored records deleted and nothing in
// their place.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "jvlink/client.h"
#include "platform/forms.h"

namespace kvl::jvlink {

// Records of one file, read through a buffer: a record is the bytes up to
// and including the next CR LF; the bytes after the last CR LF are one last
// record. Records are whole whatever their length.
class RecordStream {
 public:
  // A chunk that stays in the processor cache: the records are copied out of it.
  explicit RecordStream(std::size_t chunk = 64 << 10) : chunk_(chunk) {}
  RecordStream(const RecordStream&) = delete;
  RecordStream& operator=(const RecordStream&) = delete;
  ~RecordStream() { Close(); }

  bool Open(const std::filesystem::path& file);
  bool open() const { return fd_ >= 0; }
  void Close();

  enum class Next { kRecord, kEnd, kError };
  // The next record into `record` (its old bytes dropped).
  Next Read(std::string& record);

 private:
  std::size_t chunk_;
  int fd_ = -1;
  std::string buffer_;
  std::size_t at_ = 0, end_ = 0;
};

class ReplayClient : public Client {
 public:
  // Where the client keeps its settings and its cache.
  struct Places {
    std::filesystem::path settingsFile;                     // one line "delivery=DIR"
    std::optional<std::filesystem::path> deliveryOverride;  // wins over the settings file
    std::filesystem::path cacheFolder;
    // Folders the cache must not lie in, beside the delivery folder: the drive.
    std::vector<std::filesystem::path> keepOut;
  };
  // $XDG_CONFIG_HOME/kvl/client.conf, a non-empty KVL_DELIVERY and
  // $XDG_CACHE_HOME/kvl/cache, with the usual defaults under $HOME.
  static Places DefaultPlaces();

  struct Tuning {
    std::size_t readChunk = 64 << 10;  // see RecordStream
    // Bytes copied at a time when a file cannot be hard-linked.
    std::size_t copyChunk = 1 << 20;
    bool hardLinks = true;
    // Called on the fetch thread after each file linked and each chunk
    // copied, with the flag a cancel or close raises; tests pace the fetch.
    std::function<void(const std::atomic<bool>& stopping)> afterFetchStep;
  };

  // Codes of this client; the callers show them as they are.
  static constexpr std::int32_t kNoDelivery = -1;    // open: no folder, or it cannot be read
  static constexpr std::int32_t kNotOpen = -203;     // status or read before an open
  static constexpr std::int32_t kFetchFailed = -402;  // status: a file could not be fetched
  static constexpr std::int32_t kReadFailed = -502;   // read: a delivered file could not be read

  // What a folder holds for the client.
  enum class Folder {
    kDelivery,    // a file served starts with a delivered record
    kEmpty,       // no file to serve: the set-up finds no data
    kNoDelivery,  // files, none of them starting with a delivered record
    kUnreadable,  // not a folder, or its listing failed
  };
  // The check the settings and the open make; a plain function of the
  // folder's files and their first bytes.
  static Folder CheckFolder(const std::filesystem::path& folder);
  // True when `head`, the first bytes of a file, starts with the kind of a
  // delivered record: one of the nine stored kinds or "HS".
  static bool StartsWithDeliveredKind(std::string_view head);

  // `host` shows the settings dialog, a folder chooser, and the client's
  // messages.
  ReplayClient(platform::Host& host, Places places, Tuning tuning);
  ReplayClient(platform::Host& host, Places places) : ReplayClient(host, std::move(places), Tuning()) {}
  ~ReplayClient() override;

  std::optional<std::int32_t> JVInit(const std::string& softwareId) override;
  // Chooses the delivery folder and writes the settings file. 0 also when
  // the chooser is closed without a folder (the setting stays); -1, after a
  // message of the client's own, when the folder chosen is not a folder or
  // holds no delivery (the setting stays), or the settings cannot be written.
  std::optional<std::int32_t> SettingsDialog() override;
  // readCount: the delivered files; downloadCount: those not yet cached
  // under the same name, size and modification time. -1 when no folder is
  // set, or it cannot be read or holds no delivery, each said in a message
  // of the client's own first.
  std::optional<std::int32_t> JVOpen(std::string& dataKinds, std::string& fromTime, std::int32_t option,
                                     std::int32_t& readCount, std::int32_t& downloadCount,
                                     std::string& lastFileTimestamp) override;
  // The number of files fetched since the open; safe to call from any
  // thread while the fetch goes on.
  std::optional<std::int32_t> Status() override;
  // Each record in turn, -1 at the end of each file, 0 after the last.
  std::optional<std::int32_t> JVRead(std::string& buffer, std::int32_t& size, std::string& fileName) override;
  // Removes a file of the cache named by a plain file name; -1 otherwise.
  std::optional<std::int32_t> DeleteFile(std::string& fileName) override;
  // Stops fetching, waits for the fetch thread and removes a partly fetched
  // file.
  bool Cancel() override;
  std::optional<std::int32_t> Close() override;

  // The delivery folder from the override or the settings file.
  std::optional<std::filesystem::path> DeliveryFolder() const;
  // "配信フォルダ: DIR", with "（KVL_DELIVERY）" when the override sets it.
  std::string SourceText() const override;

 private:
  struct Delivered {
    std::string name;
    struct stat st;
    bool cached = false;
  };
  // The files served from `folder`, in byte order of their names; nullopt
  // when it cannot be listed.
  static std::optional<std::vector<Delivered>> List(const std::filesystem::path& folder);
  static bool AnyDelivered(const std::filesystem::path& folder, const std::vector<Delivered>& files);
  static Folder Verdict(const std::filesystem::path& folder, const std::optional<std::vector<Delivered>>& files);
  // True, after a message naming the folder, when `verdict` refuses it.
  bool Refused(const std::filesystem::path& folder, Folder verdict) const;
  bool IsCached(const Delivered& file) const;
  // The fetch thread: each file of `missing` into the cache in turn.
  void Fetch(std::vector<Delivered> missing);
  // Fetches one file; false on failure or when stopped.
  bool FetchFile(const Delivered& file, std::string& buffer);
  void StopFetch();

  platform::Host& host_;
  Places places_;
  Tuning tuning_;

  std::atomic<bool> open_ = false;
  std::filesystem::path delivery_;
  std::vector<Delivered> files_;

  std::atomic<std::int32_t> fetched_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> failed_ = false;
  std::thread fetcher_;

  std::size_t readAt_ = 0;
  RecordStream stream_;
  std::string record_;
};

}  // namespace kvl::jvlink
