// The alternative factor definitions the category form keeps beside its thirty
// live factors: one constant table, by name, of what each one stands for.
// Nothing in the programs' steps evaluates them; tests and tools do.
#pragma once

#include <span>
#include <string_view>

#include "factors/factor_context.h"
#include "formats/item_record.h"

namespace kvl::alternatives {

using factors::Code;
using factors::FactorContext;
using factors::FactorFunction;

struct Member {
  std::string_view name;
  int factor = 0;  // the live factor it stands for, 1 .. 30
  int width = 0;   // that factor's field width in the factor record
  FactorFunction function = nullptr;
};

// A row of a family's table: the width follows from the factor it stands for.
constexpr Member MemberOf(std::string_view name, int factor, FactorFunction function) {
  return Member{name, factor, formats::item::kItemWidths[static_cast<std::size_t>(factor - 1)], function};
}

// Every member, family by family, in a fixed order.
std::span<const Member> Members();

// The member of that exact name, or nullptr.
const Member* FindMember(std::string_view name);

// Evaluates the named member on run ExRecNo of the context as a live factor
// would be: its code, or no value when it fails or no member has that name.
Code EvaluateMember(std::string_view name, FactorContext& context);

}  // namespace kvl::alternatives
