// The record cutter and builder over every layout: the nine stored kinds and
// the market-transaction line. Input: a layout number, a shape byte, then the
// delivered bytes. The shape can stretch the bytes to the delivered length
// (repeating them), so that short inputs reach the fused whole-record path,
// and add a tail past the layout.
//
// Properties: Cut gives one view per leaf at its delivered place, short or
// empty past the end; Build writes the stored length, each field narrowed by
// its rule and padded with blanks; StorePlan stores the same bytes as Cut and
// Build; bytes past the layout change nothing; a whole record keeps its CR LF.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/sjis.h"
#include "records/cut.h"
#include "records/hs.h"
#include "records/kinds.h"

namespace {

using kvl::records::FieldList;
using kvl::records::Layout;
using kvl::records::LeafField;
using kvl::records::Narrowing;
using kvl::records::StorePlan;

constexpr std::size_t kLayoutCount = kvl::records::kStoredKinds.size() + 1;

const Layout& LayoutNumber(std::size_t n) {
  if (n < kvl::records::kStoredKinds.size()) return *kvl::records::kStoredKinds[n].layout;
  return kvl::records::hs::kLayout;
}

const StorePlan& PlanNumber(std::size_t n) {
  static const auto plans = [] {
    std::vector<StorePlan> out;
    for (std::size_t i = 0; i < kLayoutCount; ++i) out.emplace_back(LayoutNumber(i));
    return out;
  }();
  return plans[n];
}

// Walking from the start, does the text's 70th byte begin a double-byte
// character?
bool SeventiethBeginsCharacter(std::string_view text) {
  std::size_t i = 0;
  while (i < 70) {
    if (kvl::platform::IsLeadByte(static_cast<unsigned char>(text[i]))) {
      if (i == 69) return true;
      i += 2;
    } else {
      ++i;
    }
  }
  return false;
}

// The stored text of a field, read from the rules as they are stated.
std::string Stored(Narrowing rule, std::string_view text) {
  switch (rule) {
    case Narrowing::kNone:
      return std::string(text);
    case Narrowing::kBreedingNumber:  // characters 1-3 and 6-10
      return std::string(text.substr(0, 3)) + std::string(text.size() > 5 ? text.substr(5, 5) : "");
    case Narrowing::kBreederCode:
      return std::string(text.substr(0, 6));
    case Narrowing::kLongName: {
      std::string out(text.substr(0, 70));
      if (text.size() > 70 && SeventiethBeginsCharacter(text)) out[69] = ' ';
      return out;
    }
    case Narrowing::kYearlyMoney:
      return std::string(text.substr(0, 9));
  }
  return std::string(text);
}

std::string Padded(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

void CheckLayoutSums(const Layout& layout) {
  int delivered = 0, stored = 0;
  for (const LeafField& leaf : layout.leaves) {
    KVL_CHECK(leaf.delivered > 0 && leaf.stored > 0 && leaf.stored <= leaf.delivered);
    delivered += leaf.delivered;
    stored += leaf.stored;
  }
  KVL_CHECK(delivered == layout.deliveredLength && stored == layout.storedLength);
  // Every layout ends in its record end, stored as delivered.
  const LeafField& last = layout.leaves.back();
  KVL_CHECK(last.delivered == 2 && last.stored == 2 && last.rule == Narrowing::kNone);
}

void CheckCutBytes(std::string_view image, int position, int width) {
  const int before = position;
  const std::string_view got = kvl::records::CutBytes(image, position, width);
  KVL_CHECK(position == before + width);
  if (before < 1 || width <= 0 || static_cast<std::size_t>(before - 1) >= image.size()) {
    KVL_CHECK(got.empty());
  } else {
    KVL_CHECK(got == image.substr(static_cast<std::size_t>(before - 1), static_cast<std::size_t>(width)));
    KVL_CHECK(got.data() == image.data() + (before - 1));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t n = data[0] % kLayoutCount;
  const std::uint8_t shape = data[1];
  const Layout& layout = LayoutNumber(n);
  static const bool sumsChecked = [] {
    for (std::size_t i = 0; i < kLayoutCount; ++i) CheckLayoutSums(LayoutNumber(i));
    return true;
  }();
  (void)sumsChecked;

  std::string record(reinterpret_cast<const char*>(data) + 2, size - 2);
  if ((shape & 1) && !record.empty()) {
    // Stretched to the delivered length by repetition, then a tail.
    const std::string seed = record;
    const auto length = static_cast<std::size_t>(layout.deliveredLength) + (shape >> 1) % 8;
    record.clear();
    while (record.size() < length) record += seed;
    record.resize(length);
  }

  // The cut: a view per leaf at its delivered offset.
  FieldList fields;
  kvl::records::Cut(layout, record, fields);
  KVL_CHECK(fields.size() == layout.leaves.size());
  std::size_t offset = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto width = static_cast<std::size_t>(layout.leaves[i].delivered);
    const std::string_view expected =
        offset < record.size() ? std::string_view(record).substr(offset, width) : std::string_view();
    KVL_CHECK(fields[i] == expected);
    if (!expected.empty()) KVL_CHECK(fields[i].data() == record.data() + offset);
    offset += width;
  }

  // The build: the stored length, each field by its rule.
  std::string built;
  kvl::records::Build(layout, fields, built);
  KVL_CHECK(built.size() == static_cast<std::size_t>(layout.storedLength));
  std::size_t at = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const LeafField& leaf = layout.leaves[i];
    const std::string_view stored = std::string_view(built).substr(at, static_cast<std::size_t>(leaf.stored));
    if (stored != Padded(Stored(leaf.rule, fields[i]), leaf.stored)) {
      std::fprintf(stderr, "field %zu of %.*s: [%s] from [%s]\n", i, static_cast<int>(layout.kind.size()),
                   layout.kind.data(), kvl::fuzz::Escaped(stored).c_str(), kvl::fuzz::Escaped(fields[i]).c_str());
      kvl::fuzz::PropertyFailed("a stored field differs from its rule", __FILE__, __LINE__);
    }
    KVL_CHECK(kvl::records::Narrow(leaf.rule, fields[i]) == Stored(leaf.rule, fields[i]));
    // A long name cut from a longer one never ends inside a character.
    if (leaf.rule == Narrowing::kLongName && fields[i].size() > 70)
      KVL_CHECK(!kvl::platform::EndsInsideCharacter(stored));
    at += static_cast<std::size_t>(leaf.stored);
  }

  // The fused plan stores the same bytes, from a whole record or a short one.
  FieldList planFields;
  std::string planned;
  PlanNumber(n).Store(record, planFields, planned);
  KVL_CHECK(planned == built);

  // Bytes past the layout change nothing.
  if (record.size() > static_cast<std::size_t>(layout.deliveredLength)) {
    std::string exact;
    PlanNumber(n).Store(std::string_view(record).substr(0, static_cast<std::size_t>(layout.deliveredLength)),
                        planFields, exact);
    KVL_CHECK(exact == built);
  }

  // A whole delivered record keeps its record end.
  const auto whole = static_cast<std::size_t>(layout.deliveredLength);
  if (record.size() >= whole) KVL_CHECK(built.substr(built.size() - 2) == record.substr(whole - 2, 2));

  // CutBytes at any place around the record.
  const int span = static_cast<int>(record.size()) + 4;
  CheckCutBytes(record, static_cast<int>(shape % span) - 2, static_cast<int>(data[0] % span) - 2);
  return 0;
}
