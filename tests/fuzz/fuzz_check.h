// What the fuzz targets share: a property check that stops the run as a
// crash (libFuzzer keeps the input), and a scratch folder per process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace kvl::fuzz {

[[noreturn]] inline void PropertyFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "property failed: %s\n  at %s:%d\n", what, file, line);
  std::fflush(stderr);
  std::abort();
}

// The bytes of `text` as C escapes, for a failure's context.
inline std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

// The records of a delivered file by the replay client's rule: each up to
// and including its first CR LF, the bytes after the last CR LF one last
// record.
inline std::vector<std::string> ClientRecords(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t crlf = bytes.find("\r\n", at);
    const std::size_t end = crlf == std::string::npos ? bytes.size() : crlf + 2;
    out.push_back(bytes.substr(at, end - at));
    at = end;
  }
  return out;
}

// One folder for the whole run, removed at exit; targets empty what they
// put in it after each input.
inline const std::filesystem::path& Scratch() {
  static const testing::TempDir dir;
  return dir.path();
}

}  // namespace kvl::fuzz

// A property of the code under test; a failure aborts with the condition.
#define KVL_CHECK(condition)                                                       \
  do {                                                                             \
    if (!(condition)) ::kvl::fuzz::PropertyFailed(#condition, __FILE__, __LINE__); \
  } while (false)
