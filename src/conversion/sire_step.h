// "SK（父産駒）": the offspring file reduced to one record per horse, the dam
// list, the sire list, and every listed sire's blocks, totals and statistics
// record.
#pragma once

#include <cstdint>

#include "conversion/form_storage.h"
#include "prep/step.h"

namespace kvl::conversion {

// Only the first blocks of a sire's file, up to this many, count in its
// statistics.
inline constexpr std::int64_t kMaxBlocksPerSire = 50000;

// Writes "SK20200101NEW.dat", "HAHAHANNUM20200101.dat" (the dams),
// "TITIHANNUM20200101.dat", the block and totals files of "SHUBOBA\" and
// "SHUBOBAN\" and "OPTION1N\STALLION.dat", record i for line i of the sire
// list.
void SireStep(prep::StepContext& context, FormStorage& form);

}  // namespace kvl::conversion
