// Shift-JIS text is kept as raw bytes everywhere; these helpers know where
// its characters begin and turn it into text a person reads.
#pragma once

#include <string>
#include <string_view>

namespace kvl::platform {

// First byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// True when the last byte of `bytes` is the first byte of a double-byte
// character, reading from the start.
bool EndsInsideCharacter(std::string_view bytes);

// Code page 932 bytes as UTF-8 for display; an invalid byte shows as U+FFFD.
std::string ToDisplay(std::string_view sjis);

// UTF-8 as code page 932 bytes; nullopt-like empty result is never returned
// for the program's own literals, so a failure there aborts (a source bug).
std::string Sjis(std::string_view utf8);

}  // namespace kvl::platform
