// Records a test builds field by field from the layouts' Field constants.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "records/layout.h"

namespace kvl::testing {

// A stored record: blanks, CR LF at the end, fields set left-aligned.
class RecordBuilder {
 public:
  explicit RecordBuilder(int length) : bytes_(static_cast<std::size_t>(length), ' ') {
    bytes_.replace(bytes_.size() - 2, 2, "\r\n");
  }
  RecordBuilder& Set(records::Field field, std::string_view text) {
    EXPECT_LE(text.size(), static_cast<std::size_t>(field.width)) << "fixture text wider than its field";
    std::string padded(text.substr(0, static_cast<std::size_t>(field.width)));
    padded.resize(static_cast<std::size_t>(field.width), ' ');
    bytes_.replace(static_cast<std::size_t>(field.offset), padded.size(), padded);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }
  operator const std::string&() const { return bytes_; }  // NOLINT: reads like a record

 private:
  std::string bytes_;
};

// A whole number as a `width`-character digit text with leading zeros.
inline std::string Digits(long long value, int width) {
  std::string text = std::to_string(value < 0 ? -value : value);
  while (static_cast<int>(text.size()) < width - (value < 0 ? 1 : 0)) text.insert(text.begin(), '0');
  if (value < 0) text.insert(text.begin(), '-');
  return text;
}

}  // namespace kvl::testing
