// The model-residual factors: how much faster or slower the horse's previous
// run was than the category model predicts from the factor record being
// built, in whole km/h shifted by 10 ("0" .. "15"; "10" also when there is no
// usable comparison).
#pragma once

#include <array>
#include <cstdint>

#include "factors/factor_context.h"
#include "formats/category_model.h"
#include "formats/item_record.h"

namespace kvl::factors {

// The pace speed's residual (Item17).
Code Factor17(FactorContext& context);
// The agari speed's residual (Item29).
Code Factor29(FactorContext& context);

// Whether `function` reads the factor record being built (ItemRec): of every
// factor function, live or alternative, only these two do, through the model
// look-up. Every other one reads the horse's records and the tables only.
bool ReadsFactorRecord(FactorFunction function);

// Factor17 or Factor29 in two parts, for a caller that evaluates a run's
// other functions ahead of the run's turn. Ahead: what reads only the
// horse's runs (the previous run, its track code and speed) and the model
// categories of the fields `known` names (bit p: field p), whose values
// `values` holds as ItemRec will hold them at the factor's turn. At the
// turn: the other fields' categories from ItemRec as it stands, and the
// code. The two on one run give the factor's code and leave ModelCatIdx
// and the sums as the factor does.
struct ResidualAhead {
  bool lookUp = false;  // false: `code` is settled
  Code code;
  bool zeroes = false;  // the factor zeroes ModelCatIdx first
  formats::Surface surface{};
  int read = 0;  // the sum the factor reads
  Code speed;    // of the previous run
  std::array<std::int32_t, formats::item::kFactorCount + 1> known{};  // -1: at the turn
};
ResidualAhead EvaluateAhead(FactorContext& context, FactorFunction function, const formats::item::Buffer& values,
                            std::uint64_t known);
Code EvaluateAtTurn(FactorContext& context, FactorFunction function, const ResidualAhead& ahead);

}  // namespace kvl::factors
