// The market-transaction check behind "HSチェック": reads "HS20200101.dat"
// through once, cutting each line; it shows and writes nothing.
#pragma once

#include "download/kvlf1setup20.h"

namespace kvl::download {

// A missing file reads as no lines; one that exists but cannot be read ends
// the check with a message naming it.
void HsCheck(KVLF1SETUP20& form);

}  // namespace kvl::download
