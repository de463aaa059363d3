# The headless set-up download of the delivery, beside copying the delivery
# folder with cp in the same run. The first set-up fills the client's cache
# and is shown apart; the measured ones find every file cached. Each side is
# the fastest of BENCH_REPEAT runs.
bench_drive
export XDG_CONFIG_HOME=$KVL_BENCH_DIR/config XDG_CACHE_HOME=$KVL_BENCH_DIR/cache KVL_DELIVERY=$BENCH_DELIVERY
rm -rf "$XDG_CACHE_HOME"

bench_measure fill "$BENCH_BIN/kvlfetch" --headless --drive-c "$BENCH_DRIVE" setup
bench_note "cache fill" "${fill_wall} s (first set-up, empty cache; not counted)"

# Neither side's earlier output is removed on the clock: the download's step
# that empties the raw files then finds none, as on a first run.
download_fresh() {
  rm -f "$BENCH_DRIVE"/KVLQM7DPROJECT/*.dat
  touch "$KVL_BENCH_DIR/download.marker"
  sleep 0.02
}
copy_fresh() { rm -rf "$KVL_BENCH_DIR/copy"; }
bench_best copy copy_fresh cp -r "$BENCH_DELIVERY" "$KVL_BENCH_DIR/copy"
copy_fresh
bench_best download download_fresh "$BENCH_BIN/kvlfetch" --headless --drive-c "$BENCH_DRIVE" setup

# For the chain's floor: what it wrote, and what it read (the cached files).
download_out=$(find "$BENCH_DRIVE/KVLQM7DPROJECT" -maxdepth 1 -type f -newer "$KVL_BENCH_DIR/download.marker" -printf '%s\n' |
  awk '{ n++; b += $1 } END { printf "%d %d", n, b }')
download_in=$(find "$XDG_CACHE_HOME" -type f -printf '%s\n' | awk '{ n++; b += $1 } END { printf "%d %d", n, b }')

ratio=$(bench_ratio "$download_wall" "$copy_wall")
bench_figure "01 set-up download" \
  "$(printf '%7.3f s  cpu %5.2f  peak %4d MiB  %5d MB/s' "$download_wall" "$download_cpu" "$(bench_mib "$download_peak_kb")" \
    "$(awk -v b="$BENCH_DELIVERY_BYTES" -v t="$download_wall" 'BEGIN { printf "%d", (t > 0 ? b / t / 1e6 : 0) }')")" \
  "cp -r $copy_wall s  x$ratio (goal <= 2: $(bench_verdict "$ratio" 2))  peak goal < 200 MiB: $(bench_verdict "$download_peak_kb" 204799)"
