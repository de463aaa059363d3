// "HN（繁殖）": the breeding-horse file reduced to one record per breeding
// number, and the female line of every mare with a known dam.
#pragma once

#include "conversion/dedup.h"
#include "conversion/form_storage.h"
#include "prep/step.h"

namespace kvl::conversion {

extern const DedupRow kBreedingHorseDedup;

// Writes "HN20200101NEW.dat" and "FL20200101.dat" and leaves the form's
// FemaleLineTable filled.
void BreedingHorseStep(prep::StepContext& context, FormStorage& form);

}  // namespace kvl::conversion
