/*
 * Grants an identifier its file by entering the folded file name in a table whose first owner
 * stays.
 */
#include "prep/name_claims.h"

#include "platform/drive.h"
#include "platform/messages.h"
#include "platform/status.h"

namespace kvl::prep {

bool NameClaims::operator()(std::string_view id) {
  const std::string name = fileName_(id);
  std::string line;
  if (!platform::IsSafeComponent(name)) {
    line = platform::UnusableName(id);
  } else if (const auto [owner, claimed] = owners_.try_emplace(platform::FoldCase(name), id);
             claimed || owner->second == id) {
    // An existing owner is left in place by try_emplace, so a later identifier with the same
    // folded name is refused on every call.
    return true;
  } else {
    line = platform::SameFileName(id, owner->second);
  }
  // Passed over, and reported the first time.
  if (passedOver_.emplace(id).second) {
    if (!undone_.empty()) line += "。" + undone_;
    note_(platform::Status::Fail(line));
  }
  return false;
}

}  // namespace kvl::prep
