/*
 * Decides once per identifier whether it may use its file, and remembers the verdict, so a
 * repeated identifier is neither checked nor noted again.
 */
#include "prep/name_claims.h"

#include "platform/drive.h"
#include "platform/messages.h"
#include "platform/status.h"

namespace kvl::prep {

bool NameClaims::operator()(std::string_view id) {
  const std::string key(id);
  if (const auto known = verdicts_.find(key); known != verdicts_.end()) return known->second;
  const std::string name = fileName_(id);
  std::string line;
  if (!platform::IsSafeComponent(name)) {
    line = platform::UnusableName(id);
  } else if (const auto [owner, claimed] = owners_.try_emplace(platform::FoldCase(name), key); !claimed) {
    // try_emplace leaves an existing entry untouched, so owner->second is still the identifier
    // that claimed the name first.
    line = platform::SameFileName(id, owner->second);
  }
  const bool usable = line.empty();
  verdicts_.emplace(key, usable);
  if (!usable) {
    if (!undone_.empty()) line += "。" + undone_;
    note_(platform::Status::Fail(line));
  }
  return usable;
}

}  // namespace kvl::prep
