// What the fuzz targets share: a property check that stops the run as a
// crash (libFuzzer keeps the input), and a scratch folder per process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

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
