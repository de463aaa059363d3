#!/usr/bin/env bash
# Checks the folder order, builds and runs every test. With CI=true warnings
# are errors, the tests run again in a Release build and under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets run for
# 30 seconds (scripts/fuzz.sh), and the tests but the window's run under
# ThreadSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/check-layout.sh"

build=${KVL_BUILD_DIR:-$top/build}
jobs=$(nproc)
ci=${CI:-false}
werror=OFF
[ "$ci" = true ] && werror=ON

run_suite() {
  local dir=$1
  shift
  cmake -S "$top" -B "$dir" -DKVL_WERROR=$werror "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600
}

run_suite "$build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ "$ci" = true ]; then
  # At -O3 the compiler inlines more and warns where -O2 does not: the
  # Release build too, warnings as errors, with its tests.
  run_suite "$build/release" -DCMAKE_BUILD_TYPE=Release
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$top/.ci/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite "$build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DKVL_SANITIZE=ON
  # The fuzz targets, side by side, for a short while each.
  "$top/scripts/fuzz.sh" 30
fi

# ThreadSanitizer over the steps' pools and the drive their threads share:
# every test but the window's (Qt is not instrumented), its own build.
if [ "$ci" = true ]; then
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  run_suite "$build/thread" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVL_WITH_QT=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
fi
echo "all tests passed"
