// kvlfetch as its front ends see it: the start form with the replay client,
// and the step tables of it and of the progress form.
#pragma once

#include "app/program.h"

namespace kvl::app {

Program KvlfetchProgram();

}  // namespace kvl::app
