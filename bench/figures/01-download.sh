# The headless set-up download of the delivery, beside copying the delivery
# folder with cp in the same run. The first set-up fills the client's cache
# and is shown apart; the measured one finds every file cached.
bench_drive
export XDG_CONFIG_HOME=$KVL_BENCH_DIR/config XDG_CACHE_HOME=$KVL_BENCH_DIR/cache KVL_DELIVERY=$BENCH_DELIVERY
rm -rf "$XDG_CACHE_HOME"

bench_measure fill "$BENCH_BIN/kvlfetch" --headless --drive-c "$BENCH_DRIVE" setup
bench_note "cache fill" "${fill_wall} s (first set-up, empty cache; not counted)"

rm -rf "$KVL_BENCH_DIR/copy"
bench_measure copy cp -r "$BENCH_DELIVERY" "$KVL_BENCH_DIR/copy"
rm -rf "$KVL_BENCH_DIR/copy"

# The download empties the raw files first; like the copy's target they are
# removed before the clock starts.
rm -f "$BENCH_DRIVE"/KVLQM7DPROJECT/*.dat
bench_measure download "$BENCH_BIN/kvlfetch" --headless --drive-c "$BENCH_DRIVE" setup
bench_figure "01 set-up download" \
  "$(printf '%6.2f s  peak %4d MiB  %5d MB/s' "$download_wall" "$(bench_mib "$download_peak_kb")" \
    "$(awk -v b="$BENCH_DELIVERY_BYTES" -v t="$download_wall" 'BEGIN { printf "%d", (t > 0 ? b / t / 1e6 : 0) }')")" \
  "cp -r $(printf '%.2f' "$copy_wall") s  x$(bench_ratio "$download_wall" "$copy_wall") (goal <= 2: $(bench_verdict "$(bench_ratio "$download_wall" "$copy_wall")" 2))  memory goal < 200 MiB: $(bench_verdict "$download_peak_kb" 204799)"
