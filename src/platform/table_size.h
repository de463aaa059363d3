// Sizes read from a file are checked before anything is allocated from them
// or stored in a step's 32-bit variables: a corrupted or sparse file then
// fails its step with a message instead of ending the program.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/status.h"

namespace kvl::platform {

// The most records a step's 32-bit counters can hold.
inline constexpr std::int64_t kMaxCount32 = std::numeric_limits<std::int32_t>::max();

// The most memory one table of a step takes: half the machine's memory, so
// that a corrupted or sparse file that asks for more fails its step instead
// of ending the program.
std::int64_t MaxTableBytes();

// The most entries of `entryBytes` bytes each that one table can hold and a
// 32-bit counter can number.
std::int64_t TableLimit(std::int64_t entryBytes);

// Ok when 0 <= count <= limit; else "レコードが多すぎます: <what>（N 件、扱えるのは
// M 件まで）", or for a negative count "レコード数が正しくありません: <what>（N 件）".
// `what` is display text, usually the file's Spelling.
Status CheckTableSize(std::int64_t count, std::int64_t limit, std::string_view what);

// Ok when a file of `bytes` bytes fits one table whole; else
// "ファイルが大きすぎます: <what>（N バイト、扱えるのは M バイトまで）".
Status CheckFileSize(std::int64_t bytes, std::string_view what);

// The count as a step's 32-bit counter, or the failure above.
Result<std::int32_t> Count32(std::int64_t count, std::string_view what);

}  // namespace kvl::platform
