#include "platform/table_size.h"

#include <string>

namespace kvl::platform {

Status CheckTableSize(std::int64_t count, std::int64_t limit, std::string_view what) {
  if (count >= 0 && count <= limit) return Status::Ok();
  const std::string file(what);
  if (count < 0) return Status::Fail("レコード数が正しくありません: " + file + "（" + std::to_string(count) + " 件）");
  return Status::Fail("レコードが多すぎます: " + file + "（" + std::to_string(count) + " 件、扱えるのは " +
                      std::to_string(limit) + " 件まで）");
}

Result<std::int32_t> Count32(std::int64_t count, std::string_view what) {
  if (Status s = CheckTableSize(count, kMaxCount32, what); !s) return s;
  return static_cast<std::int32_t>(count);
}

}  // namespace kvl::platform
