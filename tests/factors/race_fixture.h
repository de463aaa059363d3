// Expanded records with chosen fields, and a context over a horse's runs.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "factors/factor_context.h"
#include "formats/ex_record.h"
#include "support/temp_dir.h"

namespace kvl::factors::race {

using FieldText = std::pair<records::Field, std::string_view>;

// A blank expanded record with each field set to its text, left-aligned and
// blank-padded (a text longer than its field is a fault of the test).
inline std::string ExRecordWith(std::initializer_list<FieldText> fields) {
  std::string record(formats::ex::kLength, ' ');
  for (const auto& [field, text] : fields) {
    EXPECT_LE(text.size(), static_cast<std::size_t>(field.width)) << text;
    record.replace(field.offset, std::min<std::size_t>(text.size(), field.width), text.substr(0, field.width));
  }
  return record;
}

class RaceFixture : public ::testing::Test {
 protected:
  // The horse's file of these runs; the current run is the last one.
  void Horse(const std::vector<std::string>& runs) {
    context.horseFile.clear();
    for (const auto& run : runs) context.horseFile += run;
    context.ExRecCount = static_cast<std::int32_t>(runs.size());
    context.ExRecNo = context.ExRecCount;
  }
  // One run, read into ExRec as the set-up leaves it.
  void Run(std::initializer_list<FieldText> fields) {
    Horse({ExRecordWith(fields)});
    context.ReadExRec(1);
  }

  testing::TempDir dir;
  platform::Drive drive{dir.path()};
  FactorContext context{drive};
};

}  // namespace kvl::factors::race
