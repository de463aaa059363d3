// What the expanded-data form's steps share: the state an instance of the
// form keeps from its opening on.
#pragma once

#include "expanded/reference_tables.h"

namespace kvl::expanded {

struct ExpandedState {
  // Loaded when the form opens; empty when its input is missing.
  MarketPriceTable marketPrices;
};

}  // namespace kvl::expanded
