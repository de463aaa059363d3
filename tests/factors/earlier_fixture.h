// A horse's expanded file built run by run with chosen fields, and a factor
// evaluated on one of its runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "factors/factor_context.h"
#include "formats/category_model.h"
#include "formats/item_record.h"
#include "support/temp_dir.h"

namespace kvl::factors::testing {

using FieldValue = std::pair<records::Field, std::string_view>;

class EarlierFixture : public ::testing::Test {
 protected:
  // A blank run that ran normally, with `fields` set (each cut or padded to
  // its width).
  static std::string Run(const std::vector<FieldValue>& fields) {
    std::string record(formats::ex::kLength, ' ');
    record[formats::ex::kAbnormalityCode.offset] = '0';
    for (const auto& [field, text] : fields)
      for (int i = 0; i < field.width; ++i)
        record[field.offset + i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
    return record;
  }
  void AddRun(const std::vector<FieldValue>& fields) { AddRecord(Run(fields)); }
  void AddRecord(const std::string& record) {
    context.horseFile += record;
    context.ExRecCount += 1;
  }

  // Evaluates `factor` on run `n`; after a normal return ExRec must hold run n.
  Code Evaluate(FactorFunction factor, std::int32_t n) {
    context.ExRecNo = n;
    const Code code = factor(context);
    if (code) {
      EXPECT_EQ(context.ExRec, context.horseFile.substr(static_cast<std::size_t>(n - 1) * formats::ex::kLength,
                                                        formats::ex::kLength))
          << "the current run is not back in ExRec";
    }
    return code;
  }

  kvl::testing::TempDir dir;
  platform::Drive drive{dir.path()};
  FactorContext context{drive};
};

// One category of a model factor: its value as stored and its three weights.
struct ModelCategory {
  std::string value;
  float agari = 0, pace = 0, soha = 0;
};

// Factor p's value `text` at its full field width, as a model stores it.
inline std::string Padded(int p, std::string_view text) {
  std::string value(text);
  value.resize(static_cast<std::size_t>(formats::item::ItemField(p).width), ' ');
  return value;
}

// Sets factor p's categories of one surface's model (numbered from 1).
inline void SetCategories(formats::SurfaceModel& model, int p, std::initializer_list<ModelCategory> categories) {
  model.CatTotal[p] = static_cast<std::int32_t>(categories.size());
  model.CatValue[p] = {""};
  model.AgariWeight[p] = {0.0f};
  model.PaceWeight[p] = {0.0f};
  model.SohaWeight[p] = {0.0f};
  model.CatCount[p] = {0};
  for (const auto& c : categories) {
    model.CatValue[p].push_back(c.value);
    model.AgariWeight[p].push_back(c.agari);
    model.PaceWeight[p].push_back(c.pace);
    model.SohaWeight[p].push_back(c.soha);
    model.CatCount[p].push_back(1);
  }
}

}  // namespace kvl::factors::testing
