// Linked into every test binary: where the sources and the built programs
// are, and the window system without a display, unless the caller says else.
#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
  ::setenv("KVL_SOURCE_DIR", KVL_TEST_SOURCE_DIR, 0);
  ::setenv("KVL_BINARY_DIR", KVL_TEST_BINARY_DIR, 0);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return true;
}();

}  // namespace
