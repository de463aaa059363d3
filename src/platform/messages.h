// The texts of failures a person reads in a message box: Japanese, one line
// per failure, names shown with their control bytes escaped.
#pragma once

#include <string>
#include <string_view>

namespace kvl::platform {

// The reason of a system error (an errno value) in Japanese; one not named
// here reads "エラー番号 N".
std::string SystemReason(int error);

// Shift-JIS bytes of a name as display text: decoded, and every control byte
// (below 0x20, and 0x7F) shown as \xNN so that it can be read and never acts.
std::string DisplayName(std::string_view sjis);

// The line forms. `file` is display text (a DosPath's Spelling); `reason` is
// SystemReason's or the like.
std::string WriteFailed(std::string_view file, std::string_view reason);  // "書き込めませんでした: F（R）"
std::string ReadFailed(std::string_view file, std::string_view reason);   // "読めませんでした: F（R）"
std::string OpenFailed(std::string_view file, std::string_view reason);   // "開けませんでした: F（R）"
// `id` and `earlier` are raw identifier bytes.
std::string UnusableName(std::string_view id);                            // "ファイル名にできません: ID"
std::string SameFileName(std::string_view id, std::string_view earlier);  // "同じファイル名になります: ID（E と同じ）"

}  // namespace kvl::platform
