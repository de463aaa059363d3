/*
 * Derives one memory ceiling from the machine's physical pages and turns it into entry limits. The
 * checks compare a size with its limit and build a message only on failure.
 */
#include "platform/table_size.h"

#include <unistd.h>

#include <string>

namespace kvl::platform {

std::int64_t MaxTableBytes() {
  // Worked out on the first call and kept, so every later check uses the same ceiling.
  static const std::int64_t bytes = [] {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page = ::sysconf(_SC_PAGE_SIZE);
    // Unknown: as much as a 32-bit count of small entries needs.
    if (pages <= 0 || page <= 0) return std::int64_t{64} << 30;
    return static_cast<std::int64_t>(pages) / 2 * page;
  }();
  return bytes;
}

std::int64_t TableLimit(std::int64_t entryBytes) {
  const std::int64_t fit = MaxTableBytes() / (entryBytes > 0 ? entryBytes : 1);
  // With a 64 GiB ceiling, 16-byte entries give 4294967296, cut to 2147483647; 100-byte entries
  // give 687194767, which stands.
  return fit < kMaxCount32 ? fit : kMaxCount32;
}

Status CheckTableSize(std::int64_t count, std::int64_t limit, std::string_view what) {
  if (count >= 0 && count <= limit) return Status::Ok();
  const std::string file(what);
  if (count < 0) return Status::Fail("レコード数が正しくありません: " + file + "（" + std::to_string(count) + " 件）");
  return Status::Fail("レコードが多すぎます: " + file + "（" + std::to_string(count) + " 件、扱えるのは " +
                      std::to_string(limit) + " 件まで）");
}

Status CheckFileSize(std::int64_t bytes, std::string_view what) {
  const std::int64_t limit = MaxTableBytes();
  if (bytes <= limit) return Status::Ok();
  return Status::Fail("ファイルが大きすぎます: " + std::string(what) + "（" + std::to_string(bytes) + " バイト、扱えるのは " +
                      std::to_string(limit) + " バイトまで）");
}

Result<std::int32_t> Count32(std::int64_t count, std::string_view what) {
  // Passing this check puts the count within 0 to 2147483647, so the cast below loses nothing.
  if (Status s = CheckTableSize(count, kMaxCount32, what); !s) return s;
  return static_cast<std::int32_t>(count);
}

}  // namespace kvl::platform
