// Reading and filling the fields of fixed-width records held as bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/layout.h"

namespace kvl::records {

// The field's full text as stored, blanks included (short when the record is).
inline std::string_view FieldText(std::string_view record, Field field) {
  const auto at = static_cast<std::size_t>(field.offset);
  if (at >= record.size()) return {};
  return record.substr(at, static_cast<std::size_t>(field.width));
}

// Stores `text` left-aligned in the field, padded with blanks or cut.
inline void PutField(std::string& record, Field field, std::string_view text) {
  const auto at = static_cast<std::size_t>(field.offset);
  const auto width = static_cast<std::size_t>(field.width);
  if (record.size() < at + width) record.resize(at + width, ' ');
  const std::size_t n = text.size() < width ? text.size() : width;
  record.replace(at, n, text.substr(0, n));
  record.replace(at + n, width - n, width - n, ' ');
}

}  // namespace kvl::records
