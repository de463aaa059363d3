// A record file read in parts on the step's pool and taken in file order:
// one positioned read per part on a worker, the part's own work beside it,
// and the records handed over in order on the calling thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/byte_buffer.h"
#include "platform/record_file.h"
#include "prep/task_pool.h"

namespace kvl::prep {

// Records first .. first + size - 1 of the file; the first `whole` of them
// were read on the worker (all but for a failed or short read, or a last
// record cut short). What the part's work leaves for its finish is `extra`.
template <typename Extra>
struct RecordPart {
  std::int32_t first = 0;
  std::int32_t size = 0;
  std::int64_t whole = 0;
  std::size_t length = 0;
  platform::ByteBuffer bytes;
  Extra extra{};

  bool Whole() const { return whole == size; }
  // Record first + k, for k < whole.
  std::string_view Record(std::int64_t k) const {
    return bytes.view().substr(static_cast<std::size_t>(k) * length, length);
  }
};

// Records 1 .. count of `file`, `perPart` at a time: each part is read and
// given to `work` on the pool, then to `finish` on the calling thread in
// file order, until finish says to stop. At most `window` parts are in hand;
// each place of the window keeps its memory for the part after it, so a long
// file costs no allocation per part. A part's records from `whole` on are
// its finish's to read again, the one-thread way.
template <typename Extra, typename Work, typename Finish>
void ForEachRecordPart(TaskPool& pool, platform::RecordFile& file, std::int32_t count, std::int32_t perPart,
                       std::size_t window, Work work, Finish finish) {
  std::vector<RecordPart<Extra>> places(std::max<std::size_t>(1, window));
  struct InHand {
    RecordPart<Extra>* part = nullptr;
  };
  const auto length = static_cast<std::size_t>(file.length());
  std::int32_t next = 1;
  pool.ForEachEntity(
      EntityWork<InHand>{
          .prepare =
              [&](std::size_t i, InHand& in) {
                if (next > count) return false;
                RecordPart<Extra>& part = places[i % places.size()];
                part.first = next;
                part.size = std::min(perPart, count - next + 1);
                part.length = length;
                next += part.size;
                in.part = &part;
                return true;
              },
          .work =
              [&](InHand& in) {
                RecordPart<Extra>& part = *in.part;
                part.bytes.Resize(static_cast<std::size_t>(part.size) * length);
                const auto got = file.ReadRun(part.first, part.size, part.bytes.data());
                part.whole = got ? *got : 0;
                work(part);
              },
          .finish = [&](std::size_t, InHand& in) { return finish(*in.part); },
      },
      places.size());
}

}  // namespace kvl::prep
