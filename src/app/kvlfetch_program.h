// kvlfetch as its front ends see it: the start form with the replay client,
// and the progress form for the help text and the word check.
#pragma once

#include "app/program.h"

namespace kvl::app {

Program KvlfetchProgram();

}  // namespace kvl::app
