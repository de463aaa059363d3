/*
 * Writes identifiers as quoted lines and reads them back in two ways. The plain reader passes a
 * failed open up as its status, while the step reader folds the outcome into the list it returns.
 */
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

StepIdList ReadStepIdList(platform::Drive& drive, const platform::DosPath& path) {
  StepIdList list;
  if (!drive.Exists(path)) return list;
  auto bytes = platform::ReadWholeFile(drive, path);
  if (!bytes) {
    list.problem = bytes.status();
    list.readable = false;
    return list;
  }
  // Looked at before the bytes are moved into the reader. The empty test comes first because
  // back() needs at least one byte.
  if (!bytes->empty() && bytes->back() != '\n')
    list.problem = platform::Status::Fail("途中で切れています: " + path.Spelling() +
                                          "（書いた段階が失敗しています。その段階をもう一度実行してください）");
  platform::ValueReader reader(std::move(*bytes));
  while (auto v = reader.Next()) list.ids.push_back(std::move(*v));
  return list;
}

}  // namespace kvl::formats
