/*
 * Gathers the factor functions declared in four headers into one constant table, where position
 * alone ties a function to its factor: Factor01 sits at index 0 and Factor30 at index 29.
 */
#include "factors/live_factors.h"

#include "factors/earlier_run_factors.h"
#include "factors/model_factors.h"
#include "factors/race_entry_factors.h"
#include "factors/stats_factors.h"

namespace kvl::factors {

const FactorTable& LiveFactors() {
  static constexpr FactorTable kTable = {
      Factor01, Factor02, Factor03, Factor04, Factor05, Factor06, Factor07, Factor08, Factor09, Factor10,
      Factor11, Factor12, Factor13, Factor14, Factor15, Factor16, Factor17, Factor18, Factor19, Factor20,
      Factor21, Factor22, Factor23, Factor24, Factor25, Factor26, Factor27, Factor28, Factor29, Factor30,
  };
  return kTable;
}

}  // namespace kvl::factors
