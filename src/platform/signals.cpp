/*
 * Sets both dispositions for the whole process, all its threads included.
 */
#include "platform/signals.h"

#include <csignal>

namespace kvl::platform {

void IgnoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kvl::platform
