// Describes a delivered record kind once: its rows in delivery order, each a
// leaf field or a repeated group of elements. Offsets, lengths and field
// counts are derived from the rows at compile time; steps use the named
// constants that each kind's header derives from its rows.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace kvl::records {

// How a delivered field becomes its stored form.
enum class Narrowing : unsigned char {
  kNone,
  kBreedingNumber,  // 10 -> 8: characters 1-3 and 6-10
  kBreederCode,     // 8 -> 6: the first 6 characters
  kLongName,        // 72 -> 70: the first 70 bytes, whole characters only
  kYearlyMoney,     // 10 -> 9: the last character dropped
};

struct Row {
  std::string_view name;
  int delivered = 0;  // leaf widths; 0 for a group
  int stored = 0;
  Narrowing rule = Narrowing::kNone;
  int count = 0;  // elements of a group; 0 for a leaf
  std::span<const Row> element = {};
};

constexpr Row Leaf(std::string_view name, int width) { return Row{name, width, width}; }

constexpr Row Narrowed(std::string_view name, Narrowing rule) {
  switch (rule) {
    case Narrowing::kBreedingNumber: return Row{name, 10, 8, rule};
    case Narrowing::kBreederCode: return Row{name, 8, 6, rule};
    case Narrowing::kLongName: return Row{name, 72, 70, rule};
    case Narrowing::kYearlyMoney: return Row{name, 10, 9, rule};
    case Narrowing::kNone: break;
  }
  return Row{name};
}

constexpr Row Group(std::string_view name, int count, std::span<const Row> element) {
  return Row{name, 0, 0, Narrowing::kNone, count, element};
}

// The rows of several tables one after the other: a layout that shares a
// run of rows with another names that run once.
template <std::size_t... N>
constexpr std::array<Row, (N + ...)> Concat(const std::array<Row, N>&... parts) {
  std::array<Row, (N + ...)> rows{};
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), rows.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
  return rows;
}

// A field's place in the stored record (0-based offset, width in bytes).
struct Field {
  int offset = 0;
  int width = 0;
  constexpr int end() const { return offset + width; }
  friend constexpr bool operator==(const Field&, const Field&) = default;
};

// One leaf of the flattened layout, in cutting order.
struct LeafField {
  int delivered = 0;
  int stored = 0;
  Narrowing rule = Narrowing::kNone;
};

constexpr int StoredLength(std::span<const Row> rows);
constexpr int DeliveredLength(std::span<const Row> rows);
constexpr int FieldCount(std::span<const Row> rows);

constexpr int StoredWidth(const Row& r) {
  return r.count == 0 ? r.stored : r.count * StoredLength(r.element);
}
constexpr int DeliveredWidth(const Row& r) {
  return r.count == 0 ? r.delivered : r.count * DeliveredLength(r.element);
}

constexpr int StoredLength(std::span<const Row> rows) {
  int n = 0;
  for (const Row& r : rows) n += StoredWidth(r);
  return n;
}
constexpr int DeliveredLength(std::span<const Row> rows) {
  int n = 0;
  for (const Row& r : rows) n += DeliveredWidth(r);
  return n;
}
constexpr int FieldCount(std::span<const Row> rows) {
  int n = 0;
  for (const Row& r : rows) n += r.count == 0 ? 1 : r.count * FieldCount(r.element);
  return n;
}

namespace detail {

// Thrown only during constant evaluation: a wrong name fails the build.
struct NoSuchField {};

// Which of the two layouts a look-up measures.
enum class Side : unsigned char { kStored, kDelivered };

constexpr int WidthOn(Side side, const Row& r) {
  return side == Side::kStored ? StoredWidth(r) : DeliveredWidth(r);
}
constexpr int LengthOn(Side side, std::span<const Row> rows) {
  return side == Side::kStored ? StoredLength(rows) : DeliveredLength(rows);
}

constexpr Field FindIn(Side side, std::span<const Row> rows, int base, std::string_view name) {
  int offset = base;
  for (const Row& r : rows) {
    if (r.name == name) return Field{offset, WidthOn(side, r)};
    offset += WidthOn(side, r);
  }
  throw NoSuchField{};
}

constexpr const Row& RowIn(std::span<const Row> rows, std::string_view name) {
  for (const Row& r : rows)
    if (r.name == name) return r;
  throw NoSuchField{};
}

template <typename... Rest>
constexpr Field FindElement(Side side, const Row& group, int base, int index, Rest... rest);

template <typename... Rest>
constexpr Field FindPath(Side side, std::span<const Row> rows, int base, std::string_view name, Rest... rest) {
  const Field whole = FindIn(side, rows, base, name);
  if constexpr (sizeof...(Rest) == 0) {
    return whole;
  } else if constexpr (std::is_integral_v<std::tuple_element_t<0, std::tuple<Rest...>>>) {
    return FindElement(side, RowIn(rows, name), whole.offset, rest...);
  } else {
    // A group of one element (RecordId, a date) is entered without an index.
    const Row& group = RowIn(rows, name);
    if (group.count != 1) throw NoSuchField{};
    return FindPath(side, group.element, whole.offset, rest...);
  }
}

template <typename... Rest>
constexpr Field FindElement(Side side, const Row& group, int base, int index, Rest... rest) {
  if (group.count == 0 || index < 0 || index >= group.count) throw NoSuchField{};
  const int elementBase = base + index * LengthOn(side, group.element);
  if constexpr (sizeof...(Rest) == 0) {
    return Field{elementBase, LengthOn(side, group.element)};
  } else {
    return FindPath(side, group.element, elementBase, rest...);
  }
}

template <std::size_t N>
constexpr void FlattenInto(std::span<const Row> rows, std::array<LeafField, N>& out, std::size_t& at) {
  for (const Row& r : rows) {
    if (r.count == 0) {
      out[at++] = LeafField{r.delivered, r.stored, r.rule};
    } else {
      for (int k = 0; k < r.count; ++k) FlattenInto(r.element, out, at);
    }
  }
}

}  // namespace detail

// The stored place of a field named by its path: a top-level name, or a group
// name, an element index and a member name, as deep as the groups go. A group
// named with an index but no member gives the whole element.
//   Find(um::kRows, "PlacingsByTrack", 6, "Firsts")  -> {1218, 3}
//   Find(um::kRows, "RecordId", "DataKind")           -> {2, 1}
// The first row of a name is meant; repeated names ("Reserved") are never
// looked up.
template <typename... Rest>
constexpr Field Find(std::span<const Row> rows, std::string_view name, Rest... rest) {
  return detail::FindPath(detail::Side::kStored, rows, 0, name, rest...);
}

// The same field's place in the delivered record, before any narrowing:
//   FindDelivered(um::kRows, "Birthplace")  -> {962, 20}
template <typename... Rest>
constexpr Field FindDelivered(std::span<const Row> rows, std::string_view name, Rest... rest) {
  return detail::FindPath(detail::Side::kDelivered, rows, 0, name, rest...);
}

// The leaves of a layout in cutting order, one per field of the field list.
template <std::size_t N>
constexpr std::array<LeafField, N> Flatten(std::span<const Row> rows) {
  std::array<LeafField, N> out{};
  std::size_t at = 0;
  detail::FlattenInto(rows, out, at);
  if (at != N) throw detail::NoSuchField{};
  return out;
}

// Everything the cutter and the builder need of one kind.
struct Layout {
  std::string_view kind;  // "RA", "SE", ...
  int deliveredLength;
  int storedLength;
  std::span<const LeafField> leaves;
};

}  // namespace kvl::records
