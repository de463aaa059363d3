// A delivered record and the record the download must store from it, built
// side by side. Each field is written once, at its delivered place; its
// stored text is this file's own statement of the four narrowings, so the
// stored side is an independent expectation of the download's build.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records/layout.h"

namespace kvlgen {

using kvl::records::Field;
using kvl::records::Row;

// How a field is narrowed on its way into the stored record, told apart by
// its two widths.
enum class Narrow : std::uint8_t {
  kAsIs,
  kBreedingNumber,  // 10 -> 8: characters 1-3 and 6-10
  kBreederCode,     // 8 -> 6: the first 6
  kLongName,        // 72 -> 70: the first 70 bytes, a dangling lead byte blanked
  kYearlyMoney,     // 10 -> 9: the first 9
};

struct NoSuchNarrowing {};

constexpr Narrow NarrowFor(int delivered, int stored) {
  if (delivered == stored) return Narrow::kAsIs;
  if (delivered == 10 && stored == 8) return Narrow::kBreedingNumber;
  if (delivered == 8 && stored == 6) return Narrow::kBreederCode;
  if (delivered == 72 && stored == 70) return Narrow::kLongName;
  if (delivered == 10 && stored == 9) return Narrow::kYearlyMoney;
  throw NoSuchNarrowing{};  // a group with narrowed members: set its members
}

// One field: where it is delivered and where it is stored.
struct Slot {
  Field delivered;
  Field stored;
  Narrow narrow = Narrow::kAsIs;
};

template <typename... Path>
constexpr Slot At(std::span<const Row> rows, std::string_view name, Path... path) {
  const Field d = kvl::records::FindDelivered(rows, name, path...);
  const Field s = kvl::records::Find(rows, name, path...);
  return Slot{d, s, NarrowFor(d.width, s.width)};
}

// N slots, slot k made by f(k): the elements of a repeated group.
template <std::size_t N, typename F>
constexpr std::array<Slot, N> Each(F f) {
  std::array<Slot, N> out{};
  for (std::size_t k = 0; k < N; ++k) out[k] = f(static_cast<int>(k));
  return out;
}

// The stored text of a delivered field under its narrowing.
std::string NarrowText(Narrow narrow, std::string_view delivered);

class RecordPair {
 public:
  RecordPair(int deliveredLength, int storedLength);

  // Blanks everywhere, the kind in front and CR LF at the end of both.
  void Start(std::string_view kind);

  // Left-aligned, padded with blanks, cut at the delivered width.
  void Text(const Slot& slot, std::string_view text);
  // Zero-padded digits filling the delivered width (the last ones kept).
  void Num(const Slot& slot, long long value);
  void Char(const Slot& slot, char c) { Text(slot, std::string_view(&c, 1)); }

  std::string_view delivered() const { return delivered_; }
  std::string_view stored() const { return stored_; }

 private:
  std::string delivered_;
  std::string stored_;
};

// Digits of `value` in `width` characters with leading zeros.
std::string Digits(long long value, int width);

}  // namespace kvlgen
