#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 20) on a
# copy of its seed corpus, side by side. A crash, a failed property, a hang
# or a leak fails the run; the input that did it is kept in the run folder.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

seconds=${1:-20}
build=${KVL_BUILD_DIR:-$top/build}/fuzz
jobs=$(nproc)

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKVL_FUZZ=ON -DKVL_WITH_QT=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target kvl_fuzz

run=$build/run
rm -rf "$run"
mkdir -p "$run"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

targets=()
for source in "$top"/tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done

pids=()
for target in "${targets[@]}"; do
  corpus=$run/corpus/$target
  mkdir -p "$corpus"
  [ -d "$top/tests/fuzz/corpus/$target" ] && cp "$top/tests/fuzz/corpus/$target"/* "$corpus"/
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$run/$target-" "$corpus" >"$run/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/$target.log")
    echo "$target: ${runs:-?} inputs in ${seconds}s, no fault"
  else
    failed=1
    echo "$target: FAILED (log: $run/$target.log)" >&2
    tail -n 40 "$run/$target.log" >&2
  fi
done
exit $failed
