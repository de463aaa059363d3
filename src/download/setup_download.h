// The set-up download behind "2013年1月1日セットアップ": empties the raw record
// files, opens the set-up data, waits on the progress form while the client
// downloads, then stores every delivered record of the nine stored kinds as
// the next record of its kind's raw file and appends every market-transaction
// record to "HS20200101.dat" as a line.
#pragma once

#include "download/kvlf1setup20.h"

namespace kvl::download {

// Ends, whatever the path, with the client closed and "終了" in Text1.
void SetupDownload(KVLF1SETUP20& form);

}  // namespace kvl::download
