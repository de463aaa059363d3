// The record-cutting routine shared by every kind, and the builder that
// stores a cut record in its stored layout with the four narrowing rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/layout.h"

namespace kvl::records {

// One text per delivered field, in layout order. The texts are views into the
// delivered record, which must outlive the list.
using FieldList = std::vector<std::string_view>;

// The next `width` bytes of `image` from the 1-based `position` (fewer, or
// none, when the image ends first); the position advances by `width` always.
std::string_view CutBytes(std::string_view image, int& position, int width);

// Cuts a delivered record at the delivered widths. A short record gives short
// or empty trailing fields; bytes past the layout are ignored.
void Cut(const Layout& layout, std::string_view record, FieldList& fields);

// Stores each field left-aligned at its stored width, padded with blanks or
// cut, after its narrowing rule. Every byte of `record` is written.
void Build(const Layout& layout, const FieldList& fields, std::string& record);

// The stored text of one delivered field under `rule`, before padding.
std::string Narrow(Narrowing rule, std::string_view text);

// Cut and Build of one kind planned once: the runs of fields stored as
// delivered become single copies, so that a whole delivered record is stored
// in a few steps. The stored bytes are those of Cut and Build.
class StorePlan {
 public:
  explicit StorePlan(const Layout& layout);

  // Stores `delivered` into `record`. A record shorter than the delivered
  // length is cut into `fields` and built from them.
  void Store(std::string_view delivered, FieldList& fields, std::string& record) const;

 private:
  // Copies `length` delivered bytes from `from` to `to`, or narrows the one
  // delivered field of `length` bytes into `width` bytes there.
  struct Step {
    int from, to, length, width;
    Narrowing rule;
  };
  const Layout* layout_;
  std::vector<Step> steps_;
};

}  // namespace kvl::records
