/*
 * Builds one-line failure texts: an errno value becomes a short Japanese reason, raw Shift-JIS
 * bytes become display text, and a heading, a name and a reason are joined into a line. The file
 * failures share LineForm, which adds the name unchanged, so callers must pass text that is
 * already displayable. The two identifier messages take raw bytes and put them through DisplayName
 * themselves.
 */
#include "platform/messages.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/sjis.h"

namespace kvl::platform {

std::string SystemReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "アクセスが拒否されました";
    case ENOSPC:
    case EDQUOT: return "ディスクの空きがありません";
    case EISDIR: return "フォルダです";
    case ENOENT: return "ありません";
    case EIO: return "入出力エラー";
    // Only files opened without following a link at their last component
    // meet one there.
    case ELOOP: return "リンクです";
    case EFBIG: return "ファイルが大きすぎます";
    default: return "エラー番号 " + std::to_string(error);
  }
}

// Bytes 41 0A 42 come out as A, the four characters \x0a, then B: a control byte closes the run
// before it, and the next run starts after it.
std::string DisplayName(std::string_view sjis) {
  std::string out;
  std::size_t run = 0;  // start of the bytes not yet decoded
  auto decode = [&](std::size_t end) {
    if (end > run) out += ToDisplay(sjis.substr(run, end - run));
  };
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    // A lead byte that ends the name has no trail to look at and stays in the run.
    if (IsLeadByte(b) && i + 1 < sjis.size()) {
      const auto trail = static_cast<unsigned char>(sjis[i + 1]);
      // A control byte never is a trail byte: it ends the character.
      if (trail >= 0x40 && trail != 0x7F) {
        ++i;
        continue;
      }
    }
    if (b < 0x20 || b == 0x7F) {
      decode(i);
      // Four characters and the terminating null.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
      out += escaped;
      run = i + 1;
    }
  }
  decode(sjis.size());
  return out;
}

namespace {
std::string LineForm(std::string_view what, std::string_view file, std::string_view reason) {
  std::string out(what);
  out += ": ";
  out += file;
  if (!reason.empty()) {
    out += "（";
    out += reason;
    out += "）";
  }
  return out;
}
}  // namespace

std::string WriteFailed(std::string_view file, std::string_view reason) {
  return LineForm("書き込めませんでした", file, reason);
}

std::string ReadFailed(std::string_view file, std::string_view reason) {
  return LineForm("読めませんでした", file, reason);
}

std::string OpenFailed(std::string_view file, std::string_view reason) {
  return LineForm("開けませんでした", file, reason);
}

std::string UnusableName(std::string_view id) { return "ファイル名にできません: " + DisplayName(id); }

std::string SameFileName(std::string_view id, std::string_view earlier) {
  return "同じファイル名になります: " + DisplayName(id) + "（" + DisplayName(earlier) + " と同じ）";
}

}  // namespace kvl::platform
