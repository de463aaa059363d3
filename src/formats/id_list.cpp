#include "formats/id_list.h"

namespace kvl::formats {

platform::Status WriteId(platform::TextWriter& out, std::string_view id) {
  return out.WriteLine(platform::ListLine().Str(id));
}

platform::Result<std::vector<std::string>> ReadIdList(platform::Drive& drive, const platform::DosPath& path) {
  auto reader = platform::ValueReader::Open(drive, path);
  if (!reader) return reader.status();
  std::vector<std::string> ids;
  while (auto v = reader->Next()) ids.push_back(std::move(*v));
  return ids;
}

}  // namespace kvl::formats
