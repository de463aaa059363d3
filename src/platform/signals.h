// The signals a write can raise end a program where it stands, in the middle
// of a step and without a word. Ignored, each is a failed write that the
// step reports like any other.
#pragma once

namespace kvl::platform {

// Ignores SIGPIPE (a closed pipe on standard output) and SIGXFSZ (a file
// past the size limit of the process: the write fails with EFBIG).
void IgnoreWriteSignals();

}  // namespace kvl::platform
