// Delivered records for the cut-and-build tests: field texts placed at their
// delivered offsets on a blank record that ends in CR LF, and the stored
// record expected from them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sjis.h"
#include "records/cut.h"
#include "records/layout.h"

namespace kvl::records::testing {

// One field of a test record, at the offsets the layout tables give.
struct FieldText {
  std::string_view name;  // for messages only
  int delivered;
  int stored;
  std::string text;
  std::string storedText = {};  // empty: stored as delivered
};

inline std::string BlankRecord(int length) {
  std::string record(static_cast<std::size_t>(length), ' ');
  record.replace(record.size() - 2, 2, "\r\n");
  return record;
}

// Every byte a single-byte character that varies along the record, so that a
// byte stored out of place shows; CR LF at the end.
inline std::string PatternRecord(int length) {
  constexpr std::string_view kChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string record(static_cast<std::size_t>(length), ' ');
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = kChars[i % kChars.size()];
  record.replace(record.size() - 2, 2, "\r\n");
  return record;
}

// `count` copies of one double-byte character.
inline std::string DoubleByte(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += platform::Sjis("牧");
  return text;
}

// A 72-byte name whose 70th byte is the first of a double-byte character,
// and what the long-name rule keeps of it: whole characters, then a blank.
inline std::string SplitLongName() { return "A" + DoubleByte(35) + "B"; }
inline std::string SplitLongNameStored() { return "A" + DoubleByte(34) + " "; }

inline void Put(std::string& record, int offset, std::string_view text) {
  record.replace(static_cast<std::size_t>(offset), text.size(), text);
}

inline std::string Store(const Layout& layout, std::string_view delivered) {
  FieldList fields;
  Cut(layout, delivered, fields);
  std::string stored;
  Build(layout, fields, stored);
  return stored;
}

// Stores a delivered record holding `fields` and expects each stored text at
// its stored offset, blanks everywhere else and CR LF at the end.
inline void ExpectStored(const Layout& layout, const std::vector<FieldText>& fields) {
  std::string delivered = BlankRecord(layout.deliveredLength);
  std::string expected = BlankRecord(layout.storedLength);
  for (const FieldText& f : fields) {
    Put(delivered, f.delivered, f.text);
    Put(expected, f.stored, f.storedText.empty() ? f.text : f.storedText);
  }
  ASSERT_EQ(delivered.size(), static_cast<std::size_t>(layout.deliveredLength)) << "a field text overruns";

  const std::string stored = Store(layout, delivered);
  ASSERT_EQ(stored.size(), static_cast<std::size_t>(layout.storedLength));
  for (const FieldText& f : fields) {
    const std::string& want = f.storedText.empty() ? f.text : f.storedText;
    EXPECT_EQ(stored.substr(static_cast<std::size_t>(f.stored), want.size()), want) << f.name;
  }
  EXPECT_EQ(stored, expected);
}

}  // namespace kvl::records::testing
