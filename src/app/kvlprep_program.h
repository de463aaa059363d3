// kvlprep as its front ends see it: the main form, which opens the
// expanded-data form and the category form, and the three forms' step tables.
#pragma once

#include "app/program.h"

namespace kvl::app {

Program KvlprepProgram();

}  // namespace kvl::app
