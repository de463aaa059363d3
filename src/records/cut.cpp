/*
 * Turns delivered records into blank-padded stored records by two routes that give the same bytes.
 * Cut splits the record into views and Build copies them out, narrowing where a leaf has a rule;
 * StorePlan works out the copies once per layout and repeats them for each full-length record.
 * Both routes use Narrow, so a narrowing rule has a single implementation.
 */
#include "records/cut.h"

#include <algorithm>
#include <cstring>

#include "platform/sjis.h"

namespace kvl::records {

std::string_view CutBytes(std::string_view image, int& position, int width) {
  std::string_view out;
  // For position 0 this wraps to a huge value, which is harmless because position >= 1 is tested
  // before start is used.
  const auto start = static_cast<std::size_t>(position - 1);
  if (position >= 1 && start < image.size() && width > 0) out = image.substr(start, static_cast<std::size_t>(width));
  // Advancing even past the end keeps later fields at their own places, so they come out empty
  // instead of shifted.
  position += width;
  return out;
}

void Cut(const Layout& layout, std::string_view record, FieldList& fields) {
  fields.resize(layout.leaves.size());
  int position = 1;
  for (std::size_t i = 0; i < layout.leaves.size(); ++i)
    fields[i] = CutBytes(record, position, layout.leaves[i].delivered);
}

std::string Narrow(Narrowing rule, std::string_view text) {
  switch (rule) {
    case Narrowing::kNone:
      return std::string(text);
    // "1234567890" becomes "12367890". The size test is needed because substr throws when its
    // start lies beyond the text.
    case Narrowing::kBreedingNumber: {
      std::string out(text.substr(0, 3));
      if (text.size() > 5) out.append(text.substr(5, 5));
      return out;
    }
    case Narrowing::kBreederCode:
      return std::string(text.substr(0, 6));
    case Narrowing::kLongName: {
      std::string out(text.substr(0, 70));
      // A cut through a double-byte character keeps only whole characters.
      if (out.size() == 70 && text.size() > 70 && platform::EndsInsideCharacter(out)) out.back() = ' ';
      return out;
    }
    case Narrowing::kYearlyMoney:
      return std::string(text.substr(0, 9));
  }
  return std::string(text);
}

void Build(const Layout& layout, const FieldList& fields, std::string& record) {
  // Blanks written first serve as the padding for short or absent fields. This overwrites record,
  // so the field views must not point into it.
  record.assign(static_cast<std::size_t>(layout.storedLength), ' ');
  char* out = record.data();
  for (std::size_t i = 0; i < layout.leaves.size(); ++i) {
    const LeafField& leaf = layout.leaves[i];
    const std::string_view text = i < fields.size() ? fields[i] : std::string_view{};
    if (leaf.rule == Narrowing::kNone) {
      // An empty view past a short record may hold no pointer at all.
      if (!text.empty())
        std::memcpy(out, text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(leaf.stored)));
    } else {
      const std::string narrowed = Narrow(leaf.rule, text);
      std::memcpy(out, narrowed.data(), std::min<std::size_t>(narrowed.size(), static_cast<std::size_t>(leaf.stored)));
    }
    // Moves by the stored width, not by the bytes copied, so a short text cannot shift its
    // neighbours.
    out += leaf.stored;
  }
}

// Keeps a pointer to the layout, which must outlive the plan. For BR, 30 leaves become six steps:
// 11 bytes copied, four narrowed fields, then one 310-byte copy from 235 to 227.
StorePlan::StorePlan(const Layout& layout) : layout_(&layout) {
  int from = 0, to = 0;
  for (const LeafField& leaf : layout.leaves) {
    if (leaf.rule == Narrowing::kNone && !steps_.empty() && steps_.back().rule == Narrowing::kNone) {
      steps_.back().length += leaf.delivered;
      steps_.back().width += leaf.stored;
    } else {
      steps_.push_back({from, to, leaf.delivered, leaf.stored, leaf.rule});
    }
    from += leaf.delivered;
    to += leaf.stored;
  }
}

void StorePlan::Store(std::string_view delivered, FieldList& fields, std::string& record) const {
  // The planned substr calls need the full length: a start beyond the end would throw. Only this
  // branch touches fields.
  if (delivered.size() < static_cast<std::size_t>(layout_->deliveredLength)) {
    Cut(*layout_, delivered, fields);
    Build(*layout_, fields, record);
    return;
  }
  record.assign(static_cast<std::size_t>(layout_->storedLength), ' ');
  char* out = record.data();
  for (const Step& step : steps_) {
    const std::string_view text =
        delivered.substr(static_cast<std::size_t>(step.from), static_cast<std::size_t>(step.length));
    if (step.rule == Narrowing::kNone) {
      std::memcpy(out + step.to, text.data(), text.size());
    } else {
      const std::string narrowed = Narrow(step.rule, text);
      std::memcpy(out + step.to, narrowed.data(), std::min(narrowed.size(), static_cast<std::size_t>(step.width)));
    }
  }
}

}  // namespace kvl::records
