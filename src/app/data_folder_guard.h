// The step guard a program's front end installs: the data folder's lock and
// the record of unfinished steps, whose lines may come from either program.
#pragma once

#include <memory>

#include "app/program.h"
#include "platform/drive.h"
#include "platform/forms.h"

namespace kvl::app {

std::unique_ptr<platform::StepGuard> DataFolderGuard(const Program& program, platform::Host& host,
                                                     platform::Drive& drive);

}  // namespace kvl::app
