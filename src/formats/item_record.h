// ItemRecord, the factor record: 201 bytes, one per kept run of a surface,
// written by the factor set-ups and read back by the categorisations. Three
// seven-digit target speeds, then the thirty factor codes at fixed widths.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "records/layout.h"

namespace kvl::formats::item {

using records::Field;
using records::Find;
using records::Leaf;
using records::Row;

inline constexpr int kFactorCount = 30;

// Widths of Item01 .. Item30, in field order.
inline constexpr std::array<int, kFactorCount> kItemWidths = {
    9, 11, 9, 4, 5, 6, 5, 4, 3, 3, 4, 3, 6, 6, 6, 4, 4, 6, 5, 10, 10, 5, 10, 6, 4, 4, 10, 6, 6, 4};

inline constexpr auto kRows = std::to_array<Row>({
    Leaf("AgariTarget", 7), Leaf("PaceTarget", 7), Leaf("SohaTarget", 7),
    Leaf("Item01", kItemWidths[0]), Leaf("Item02", kItemWidths[1]), Leaf("Item03", kItemWidths[2]),
    Leaf("Item04", kItemWidths[3]), Leaf("Item05", kItemWidths[4]), Leaf("Item06", kItemWidths[5]),
    Leaf("Item07", kItemWidths[6]), Leaf("Item08", kItemWidths[7]), Leaf("Item09", kItemWidths[8]),
    Leaf("Item10", kItemWidths[9]), Leaf("Item11", kItemWidths[10]), Leaf("Item12", kItemWidths[11]),
    Leaf("Item13", kItemWidths[12]), Leaf("Item14", kItemWidths[13]), Leaf("Item15", kItemWidths[14]),
    Leaf("Item16", kItemWidths[15]), Leaf("Item17", kItemWidths[16]), Leaf("Item18", kItemWidths[17]),
    Leaf("Item19", kItemWidths[18]), Leaf("Item20", kItemWidths[19]), Leaf("Item21", kItemWidths[20]),
    Leaf("Item22", kItemWidths[21]), Leaf("Item23", kItemWidths[22]), Leaf("Item24", kItemWidths[23]),
    Leaf("Item25", kItemWidths[24]), Leaf("Item26", kItemWidths[25]), Leaf("Item27", kItemWidths[26]),
    Leaf("Item28", kItemWidths[27]), Leaf("Item29", kItemWidths[28]), Leaf("Item30", kItemWidths[29]),
    Leaf("RecordEnd", 2),
});

inline constexpr int kLength = records::StoredLength(kRows);
static_assert(kLength == 201);

inline constexpr Field kAgariTarget = Find(kRows, "AgariTarget");
inline constexpr Field kPaceTarget = Find(kRows, "PaceTarget");
inline constexpr Field kSohaTarget = Find(kRows, "SohaTarget");
inline constexpr Field kRecordEnd = Find(kRows, "RecordEnd");
static_assert(kSohaTarget.offset == 14 && kRecordEnd.offset == 199);

// The field of factor p (1 .. 30).
constexpr Field ItemField(int p) {
  int offset = kSohaTarget.end();
  for (int i = 1; i < p; ++i) offset += kItemWidths[i - 1];
  return Field{offset, kItemWidths[p - 1]};
}
static_assert(ItemField(1).offset == 21 && ItemField(13).offset == 87 && ItemField(23).offset == 149 &&
              ItemField(30).offset == 195);

// The buffer the category form shares between its steps: NUL bytes until first filled.
using Buffer = std::array<char, kLength>;

// Stores `text` left-aligned into `field` of `record`: cut to the width, padded with blanks.
inline void Fill(Buffer& record, Field field, std::string_view text) {
  for (int i = 0; i < field.width; ++i)
    record[field.offset + i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
}

inline std::string_view View(const Buffer& record, Field field) {
  return std::string_view(record.data() + field.offset, field.width);
}

}  // namespace kvl::formats::item
