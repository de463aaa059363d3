/*
 * Gathers the performance blocks of the horse file by ancestor number, in two passes over the same
 * horses. ForEachHorseBlock hands each horse on in file order: in the first pass its block's size
 * goes to Expect, which adds up each ancestor's room, and in the second the block itself goes to
 * Add, which copies it into that room and sums its values. Both passes go through Work, so they
 * differ only in measuring or making the block.
 */
#include "conversion/ancestor_blocks.h"

#include <algorithm>
#include <cstring>

#include "formats/files.h"
#include "platform/text_file.h"
#include "prep/record_parts.h"
#include "prep/task_pool.h"
#include "records/sk.h"
#include "records/um.h"

namespace kvl::conversion {

namespace files = formats::files;

using formats::AppendPerformanceBlock;
using prep::KeyText;

namespace {
namespace sk = records::sk;
namespace um = records::um;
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
  // unique drops only neighbouring equals, so the sort must come first: B, A, B becomes A, B, B
  // and then A, B.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<std::string> out;
  out.reserve(numbers.size());
  for (const KeyText& k : numbers) out.emplace_back(k.view());
  return out;
}

void BlocksByAncestor::Format(std::string_view umRecord, Block& block) {
  block.text.clear();
  // The values as a reader of the file gets them back, each block afresh.
  block.values.Clear();
  AppendPerformanceBlock(umRecord, block.text, block.values);
}

void BlocksByAncestor::Expect(std::string_view number, std::size_t blockBytes) {
  // The map holds positions, not pointers, because ancestors_ may move as it grows. A number met
  // again keeps its position and only gains room.
  auto [it, added] = index_.try_emplace(std::string(number), ancestors_.size());
  if (added) ancestors_.push_back({std::string(number), {}, {}, 0, 0, 0});
  ancestors_[it->second].room += blockBytes;
}

void BlocksByAncestor::Add(std::string_view number, std::string_view umRecord) {
  Format(umRecord, block_);
  Add(number, block_);
}

void BlocksByAncestor::Add(std::string_view number, const Block& block) {
  if (!laid_) {
    // One buffer, sized once: no block text grows or moves.
    std::size_t at = 0;
    // Rooms lie end to end: rooms of 200, 100 and 300 bytes start at 0, 200 and 300 in a buffer of
    // 600. Starts are set once, at the first Add, so every Expect must come before it.
    for (Ancestor& a : ancestors_) {
      a.at = at;
      at += a.room;
    }
    buffer_.Resize(at);
    laid_ = true;
  }
  const auto it = index_.find(std::string(number));
  if (it == index_.end()) return;
  Ancestor& a = ancestors_[it->second];
  // A block too big for what is left of the room would run into the next ancestor's; it is neither
  // stored, counted nor summed.
  if (a.blocks.size() + block.text.size() > a.room) return;
  std::memcpy(buffer_.data() + a.at + a.blocks.size(), block.text.data(), block.text.size());
  a.blocks = buffer_.view().substr(a.at, a.blocks.size() + block.text.size());
  // With a limit of 3, the fourth block is still stored and counted but leaves the sums as they
  // are.
  if (maxCounted_ == 0 || a.count < maxCounted_) a.sums.Add(block.values);
  ++a.count;
}

// The pointer goes into ancestors_, so an Expect that adds a new number may invalidate it.
const BlocksByAncestor::Ancestor* BlocksByAncestor::Find(std::string_view number) const {
  const auto it = index_.find(std::string(number));
  return it == index_.end() ? nullptr : &ancestors_[it->second];
}

namespace {

void Work(HorseBlock& h, HorseBlock::Pass pass) {
  // After a failed read, bytes and block keep what they held before, so `take` must check `read`
  // first.
  if (!h.read) return;
  if (pass == HorseBlock::Pass::kMeasure) {
    h.bytes = formats::PerformanceBlockBytes(h.record);
  } else {
    BlocksByAncestor::Format(h.record, h.block);
  }
}

}  // namespace

void ForEachHorseBlock(prep::StepContext& context, platform::RecordFile& horses, std::int32_t count,
                       HorseBlock::Pass pass, const std::function<bool(std::int32_t)>& skip,
                       const std::function<bool(HorseBlock&)>& take) {
  // A run of horses is one entity: one horse is too little work to hand over.
  constexpr std::int32_t kRun = 32;
  prep::TaskPool& pool = context.pool();
  using Part = prep::RecordPart<std::vector<HorseBlock>>;
  prep::ForEachRecordPart<std::vector<HorseBlock>>(
      pool, horses, count, kRun, 4 * std::size_t{pool.threads()},
      [&](Part& part) {
        if (!part.Whole()) return;
        part.extra.resize(static_cast<std::size_t>(part.size));
        for (std::int32_t k = 0; k < part.size; ++k) {
          HorseBlock& h = part.extra[static_cast<std::size_t>(k)];
          h.number = part.first + k;
          h.read = platform::Status();  // the place's horse before may have been read alone
          h.record.assign(part.Record(k));
          Work(h, pass);
        }
      },
      [&](Part& part) {
        HorseBlock alone;
        for (std::int32_t k = 0; k < part.size; ++k) {
          const std::int32_t n = part.first + k;
          context.Progress(static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(count));
          // Asked only here, so a skipped horse of a whole run has already been measured or made.
          if (skip && skip(n)) continue;
          HorseBlock* h = &alone;
          if (part.Whole()) {
            h = &part.extra[static_cast<std::size_t>(k)];
          } else {
            alone.number = n;
            alone.read = horses.Read(n, alone.record);
            Work(alone, pass);
          }
          if (!take(*h)) return false;
        }
        return true;
      });
}

platform::Result<platform::RecordFile> CreateRecordFile(platform::Drive& drive, const platform::DosPath& path,
                                                        int length) {
  // Emptied first, so that no old records remain behind a shorter new set.
  if (platform::Status emptied = platform::WriteWholeFile(drive, path, ""); !emptied) return emptied;
  return platform::RecordFile::Open(drive, path, length);
}

}  // namespace kvl::conversion
