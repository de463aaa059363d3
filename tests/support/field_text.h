// Fields of a record a test builds by hand or reads back: a field with its
// text, the text put into its field as the record files hold it (padded),
// and a field's text as stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/fields.h"
#include "records/layout.h"

namespace kvl::testing {

struct FieldText {
  records::Field field;
  std::string_view text;
};

// `text` into `field` of `record`, left-aligned and padded with blanks.
inline void Put(std::string& record, records::Field field, std::string_view text) {
  for (int i = 0; i < field.width; ++i)
    record[static_cast<std::size_t>(field.offset + i)] = i < static_cast<int>(text.size()) ? text[i] : ' ';
}

// `text` padded with blanks to `width`, as a field of that width holds it.
inline std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

// The field's text as stored, blanks included.
inline std::string Text(std::string_view record, records::Field field) {
  return std::string(records::FieldText(record, field));
}

}  // namespace kvl::testing
