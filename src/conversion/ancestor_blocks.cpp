/*
 * Gathers performance blocks by ancestor in two passes: the first adds up the bytes each ancestor
 * needs, the second lays out one shared buffer and fills it. The index maps a number to its place
 * in the ancestor table, which holds the offsets, views and sums. Helpers sort out the distinct
 * ancestor numbers and open emptied record files.
 */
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
  // unique drops only neighbouring equals, so the sort must come first: "12", "05", "12" becomes
  // "05", "12".
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<std::string> out;
  out.reserve(numbers.size());
  for (const KeyText& k : numbers) out.emplace_back(k.view());
  return out;
}

// Must not be called after the first Add, because the buffer is laid out only once and room added
// later would have no bytes behind it.
void BlocksByAncestor::Expect(std::string_view number, std::string_view umRecord) {
  auto [it, added] = index_.try_emplace(std::string(number), ancestors_.size());
  if (added) ancestors_.push_back({std::string(number), {}, {}, 0, 0, 0});
  ancestors_[it->second].room += formats::PerformanceBlockBytes(umRecord);
}

void BlocksByAncestor::Add(std::string_view number, std::string_view umRecord) {
  if (!laid_) {
    // One buffer, sized once: no block text grows or moves.
    std::size_t at = 0;
    // Rooms of 100, 250 and 50 bytes start at 0, 100 and 350 in a buffer of 400.
    for (Ancestor& a : ancestors_) {
      a.at = at;
      at += a.room;
    }
    buffer_.resize(at);
    laid_ = true;
  }
  const auto it = index_.find(std::string(number));
  if (it == index_.end()) return;
  Ancestor& a = ancestors_[it->second];
  block_.clear();
  // Tested before the count goes up: with a maximum of 2, the blocks added at counts 0 and 1 enter
  // the sums and the third is only stored.
  const bool counted = maxCounted_ == 0 || a.count < maxCounted_;
  // The values as a reader of the file gets them back, each block afresh.
  formats::PerformanceValues values;
  if (counted) {
    AppendPerformanceBlock(umRecord, block_, values);
  } else {
    AppendPerformanceBlock(umRecord, block_);
  }
  // Keeps a block from running into the next ancestor's room; one left out here changes neither
  // count nor sums.
  if (a.blocks.size() + block_.size() > a.room) return;
  std::copy(block_.begin(), block_.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(a.at + a.blocks.size()));
  // The view's length doubles as the write position, so it is renewed after each copy to take in
  // the new block.
  a.blocks = std::string_view(buffer_).substr(a.at, a.blocks.size() + block_.size());
  ++a.count;
  if (counted) a.sums.Add(values);
}

const BlocksByAncestor::Ancestor* BlocksByAncestor::Find(std::string_view number) const {
  const auto it = index_.find(std::string(number));
  return it == index_.end() ? nullptr : &ancestors_[it->second];
}

platform::Result<platform::RecordFile> CreateRecordFile(platform::Drive& drive, const platform::DosPath& path,
                                                        int length) {
  // Emptied first so that no old records remain behind the new ones; if that fails, the file is
  // not opened.
  if (platform::Status emptied = platform::WriteWholeFile(drive, path, ""); !emptied) return emptied;
  return platform::RecordFile::Open(drive, path, length);
}

}  // namespace kvl::conversion
