/*
 * Builds the chain of dams behind each mare and prints it as a block of text lines. Mares are
 * added first, then one walk links every row to the rows of its dam, her dam and so on, and only
 * then can blocks be read. Links are row indexes, so mares added after a walk need another one.
 */
#include "conversion/female_line.h"

#include <unordered_map>

#include "conversion/fields.h"
#include "platform/text_file.h"
#include "records/hn.h"

namespace kvl::conversion {

namespace {
namespace hn = records::hn;
// Position of the dam's breeding number in the field list of AddMare; the two must change
// together. Position 0 is the mare's own number, by which Walk finds her.
constexpr int kDamField = 5;
}  // namespace

void FemaleLines::AddMare(std::string_view r) {
  Row row;
  const records::Field fields[kFields] = {hn::kBreedingNumber, hn::kHorseName,          hn::kBirthYear,
                                          hn::kBirthplace,     hn::kSireBreedingNumber, hn::kDamBreedingNumber};
  for (int f = 0; f < kFields; ++f) row.own[static_cast<std::size_t>(f)] = FieldText(r, fields[f]);
  row.line[0] = static_cast<std::int32_t>(rows_.size());
  rows_.push_back(std::move(row));
}

void FemaleLines::Walk() {
  // A look-up per generation through an index, not a scan of the rows.
  std::unordered_map<std::string_view, std::int32_t> first;
  first.reserve(rows_.size());
  // When a breeding number occurs twice, the first row keeps it. The index views the rows' own
  // strings, so rows must not be added or moved during the walk.
  for (std::size_t i = 0; i < rows_.size(); ++i) first.try_emplace(rows_[i].own[0], static_cast<std::int32_t>(i));
  for (Row& row : rows_) {
    row.found = 0;
    std::string_view dam = row.own[kDamField];
    // Counted, so that dams leading back to a row already visited end too.
    for (int g = 1; g <= kLookups; ++g) {
      const auto it = first.find(dam);
      if (it == first.end()) break;
      row.line[static_cast<std::size_t>(g)] = it->second;
      row.found = g;
      dam = rows_[static_cast<std::size_t>(it->second)].own[kDamField];
    }
  }
}

std::string_view FemaleLines::Text(int row, int generation, int field) const {
  const Row& r = rows_[static_cast<std::size_t>(row - 1)];
  const auto f = static_cast<std::size_t>(field);
  // With found at 2, generations 0 to 2 have all their fields, generation 3 has only the number
  // named as dam by generation 2, and later ones are empty.
  if (generation <= r.found) return rows_[static_cast<std::size_t>(r.line[static_cast<std::size_t>(generation)])].own[f];
  if (generation == r.found + 1 && field == 0)
    return rows_[static_cast<std::size_t>(r.line[static_cast<std::size_t>(r.found)])].own[kDamField];
  return {};
}

void FemaleLines::AppendBlock(int row, std::string& out) const {
  for (int g = 0; g < kGenerations; ++g) {
    platform::ListLine line;
    for (int f = 0; f < kFields; ++f) line.Str(Text(row, g, f));
    line.AppendTo(out);
  }
}

}  // namespace kvl::conversion
