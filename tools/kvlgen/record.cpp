/*
 * Fills two fixed-length texts with one call per field. Text pads or cuts the value into its
 * delivered place first, then fills the stored place from those delivered bytes, through
 * NarrowText where the slot has a narrowing. Num and Char both end in Text, so one routine sets
 * both sides. Start has to come before the fields of a record, since it blanks both buffers.
 */
#include "kvlgen/record.h"

#include <algorithm>
#include <cstring>

namespace kvlgen {

namespace {

// Reading from the start, is the last byte the first half of a character?
bool CutsCharacter(std::string_view bytes) {
  bool lead = false;
  // A byte in the lead range that follows a lead is a second half: 0x83 0x83 ends whole, a third
  // 0x83 is cut.
  for (unsigned char b : bytes) lead = !lead && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
  return lead;
}

}  // namespace

std::string NarrowText(Narrow narrow, std::string_view d) {
  switch (narrow) {
    case Narrow::kAsIs:
      return std::string(d);
    case Narrow::kBreedingNumber:
      // 1234567890 gives 123 and 67890, so 12367890.
      return std::string(d.substr(0, 3)) + std::string(d.substr(5, 5));
    case Narrow::kBreederCode:
      return std::string(d.substr(0, 6));
    case Narrow::kLongName: {
      std::string kept(d.substr(0, 70));
      if (CutsCharacter(kept)) kept.back() = ' ';
      return kept;
    }
    case Narrow::kYearlyMoney:
      return std::string(d.substr(0, 9));
  }
  return std::string(d);
}

RecordPair::RecordPair(int deliveredLength, int storedLength)
    : delivered_(static_cast<std::size_t>(deliveredLength), ' '), stored_(static_cast<std::size_t>(storedLength), ' ') {}

void RecordPair::Start(std::string_view kind) {
  std::fill(delivered_.begin(), delivered_.end(), ' ');
  std::fill(stored_.begin(), stored_.end(), ' ');
  // The kind must be two bytes, or replace would change the record's length.
  delivered_.replace(0, 2, kind);
  stored_.replace(0, 2, kind);
  delivered_.replace(delivered_.size() - 2, 2, "\r\n");
  stored_.replace(stored_.size() - 2, 2, "\r\n");
}

void RecordPair::Text(const Slot& slot, std::string_view text) {
  char* d = delivered_.data() + slot.delivered.offset;
  const auto dw = static_cast<std::size_t>(slot.delivered.width);
  const std::size_t n = std::min(text.size(), dw);
  std::memcpy(d, text.data(), n);
  std::memset(d + n, ' ', dw - n);
  char* s = stored_.data() + slot.stored.offset;
  const auto sw = static_cast<std::size_t>(slot.stored.width);
  if (slot.narrow == Narrow::kAsIs) {
    std::memcpy(s, d, sw);
  } else {
    const std::string kept = NarrowText(slot.narrow, std::string_view(d, dw));
    std::memcpy(s, kept.data(), sw);
  }
}

std::string Digits(long long value, int width) {
  std::string out(static_cast<std::size_t>(width), '0');
  if (value < 0) value = -value;
  // Stops at the width: 1234 in width 3 gives 234.
  for (int i = width - 1; i >= 0 && value > 0; --i) {
    out[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out;
}

void RecordPair::Num(const Slot& slot, long long value) { Text(slot, Digits(value, slot.delivered.width)); }

}  // namespace kvlgen
