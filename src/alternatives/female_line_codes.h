// The female-line look-up of the category form and the alternatives of
// factors 15, 20, 23 and 30 that stand beside it: the body-weight change of
// the two runs before, the dam's and the horse's birth years, and codes keyed
// by an ancestor's breeding number.
#pragma once

#include <span>
#include <string>

#include "alternatives/registry.h"

namespace kvl::alternatives {

// The breeding number of the first ancestor of the dam's dam's female line
// that the breeding-horse file does not know, from the form's female-line
// table, for the run ExRec holds (it reads no record): every block of the
// dam's dam is looked at and the last one that has such an ancestor wins.
// "00000000" when none does.
std::string FindFemaleLineEntry(const FactorContext& context);

Code Factor30Old(FactorContext& context);
Code Factor15Old(FactorContext& context);
Code Factor23SireStub(FactorContext& context);
Code Factor20PedigreeKey6(FactorContext& context);
Code Factor20PedigreeKey5(FactorContext& context);

std::span<const Member> FemaleLineMembers();

}  // namespace kvl::alternatives
