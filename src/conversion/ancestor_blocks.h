// What the sire and dam's-dam steps share: the deduplication of the
// offspring file, the ancestor lists drawn from every raw offspring record,
// and the blocks of the race horses gathered per ancestor with their column
// sums. Each step decides what a failure means.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "conversion/dedup.h"
#include "formats/performance_block.h"
#include "platform/byte_buffer.h"
#include "platform/drive.h"
#include "platform/record_file.h"
#include "platform/status.h"
#include "prep/sort.h"
#include "prep/step.h"

namespace kvl::conversion {

// One offspring record per horse id, data kinds "1" and "2".
extern const DedupRow kOffspringDedup;

// The distinct numbers in ascending byte order.
std::vector<std::string> DistinctAscending(std::vector<prep::KeyText> numbers);

// The blocks of the race horses gathered by the ancestor number that one
// pedigree field holds: each ancestor's blocks in the order they were added,
// as its block file holds them, and their column sums; the ancestors in the
// order they first came. Two passes over the same horses: Expect for each,
// which gives every ancestor its room in one buffer, then Add for each, in
// the same order, which writes the block in its place.
class BlocksByAncestor {
 public:
  struct Ancestor {
    std::string number;
    std::string_view blocks;  // the blocks added so far
    // The sums of the first `maxCounted` blocks, each block's values as its
    // text reads back, taken as the block is written.
    formats::PerformanceValues sums;
    std::int64_t count = 0;  // blocks added
    std::size_t at = 0;      // its room in the buffer
    std::size_t room = 0;
  };

  // Only the first `maxCounted` blocks of an ancestor count in its sums; all
  // of them when it is 0.
  explicit BlocksByAncestor(std::int64_t maxCounted = 0) : maxCounted_(maxCounted) {}
  BlocksByAncestor(const BlocksByAncestor&) = delete;
  BlocksByAncestor& operator=(const BlocksByAncestor&) = delete;

  // A horse's block and its values as a reader of the file gets them back:
  // a function of the record alone, so it may be made on any thread.
  struct Block {
    std::string text;
    formats::PerformanceValues values;
  };
  static void Format(std::string_view umRecord, Block& block);

  void Expect(std::string_view number, std::string_view umRecord) {
    Expect(number, formats::PerformanceBlockBytes(umRecord));
  }
  // The same with the bytes of the horse's block.
  void Expect(std::string_view number, std::size_t blockBytes);
  // A block that was not expected (the horses changed between the passes)
  // is left out.
  void Add(std::string_view number, std::string_view umRecord);
  // The same with the horse's block made by Format.
  void Add(std::string_view number, const Block& block);
  // The ancestor of `number`; null when no horse has it.
  const Ancestor* Find(std::string_view number) const;
  // Those expected; an ancestor none of whose blocks was added has none.
  const std::vector<Ancestor>& ancestors() const { return ancestors_; }

 private:
  std::int64_t maxCounted_;
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<Ancestor> ancestors_;
  platform::ByteBuffer buffer_;  // every ancestor's blocks, each in its room
  bool laid_ = false;
  Block block_;
};

// A horse of the horse file in one of the two passes over it: its record,
// and its block measured (the first pass) or made (the second).
struct HorseBlock {
  enum class Pass { kMeasure, kMake };
  std::int32_t number = 0;
  platform::Status read;
  std::string record;
  std::size_t bytes = 0;
  BlocksByAncestor::Block block;
};

// Hands horses 1 to `count` of the horse file to `take` in file order, but
// those `skip` (when given) passes over, each with its block measured or
// made; `take` false ends the pass there. Runs of horses are read and their
// blocks measured or made on the pool; a run that does not read whole is
// read again at its turn record by record, as one thread reads it.
void ForEachHorseBlock(prep::StepContext& context, platform::RecordFile& horses, std::int32_t count,
                       HorseBlock::Pass pass, const std::function<bool(std::int32_t)>& skip,
                       const std::function<bool(HorseBlock&)>& take);

// An emptied (or new) record file, open for writing from record 1.
platform::Result<platform::RecordFile> CreateRecordFile(platform::Drive& drive, const platform::DosPath& path,
                                                        int length);

}  // namespace kvl::conversion
