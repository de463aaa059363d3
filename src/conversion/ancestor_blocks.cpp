#include "conversion/ancestor_blocks.h"

#include <algorithm>

#include "formats/files.h"
#include "platform/text_file.h"
#include "records/sk.h"

namespace kvl::conversion {

namespace files = formats::files;

using formats::AppendPerformanceBlock;
using prep::KeyText;

namespace {
namespace sk = records::sk;
constexpr records::Field kOffspringKey[] = {sk::kHorseId};
}  // namespace

const DedupRow kOffspringDedup = {
    .rawFile = files::kSkRaw,
    .recordLength = sk::kLength,
    .key = kOffspringKey,
    .comparedLength = 0,
    .direction = SortDirection::kAscending,
    .kept = RecordKept::kFirst,
    .dataKind = sk::kDataKind,
    .kindsKept = "12",
    .outputFile = files::kSkNew,
    .deleteOutputFirst = true,
};

std::vector<std::string> DistinctAscending(std::vector<KeyText> numbers) {
  // Only the distinct texts in order come out, whatever the arrangement of
  // equal keys, so any sort gives the same list.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<std::string> out;
  out.reserve(numbers.size());
  for (const KeyText& k : numbers) out.emplace_back(k.view());
  return out;
}

void BlocksByAncestor::Add(std::string_view number, std::string_view umRecord) {
  auto [it, added] = index_.try_emplace(std::string(number), ancestors_.size());
  if (added) ancestors_.push_back({std::string(number), {}, {}, 0});
  Ancestor& a = ancestors_[it->second];
  ++a.count;
  if (maxCounted_ > 0 && a.count > maxCounted_) {
    AppendPerformanceBlock(umRecord, a.blocks);
    return;
  }
  // The values as a reader of the file gets them back, each block afresh.
  formats::PerformanceValues block;
  AppendPerformanceBlock(umRecord, a.blocks, block);
  a.sums.Add(block);
}

const BlocksByAncestor::Ancestor* BlocksByAncestor::Find(std::string_view number) const {
  const auto it = index_.find(std::string(number));
  return it == index_.end() ? nullptr : &ancestors_[it->second];
}

platform::Result<platform::RecordFile> CreateRecordFile(platform::Drive& drive, const platform::DosPath& path,
                                                        int length) {
  if (platform::Status emptied = platform::WriteWholeFile(drive, path, ""); !emptied) return emptied;
  return platform::RecordFile::Open(drive, path, length);
}

}  // namespace kvl::conversion
