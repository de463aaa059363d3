# Helpers the figures share: timing (peak memory by /usr/bin/time), the
# generated delivery, the drive, and the line each figure prints. Sourced by
# bench/run; a new figure is one more bench/figures/NN-name.sh.

# bench_measure NAME COMMAND...: runs COMMAND once after a sync and sets
# NAME_wall (seconds) and NAME_peak_kb (maximum resident set, 0 when unknown).
# The command's own output goes to $KVL_BENCH_DIR/NAME.log.
bench_measure() {
  local name=$1
  shift
  local log=$KVL_BENCH_DIR/$name.log times=$KVL_BENCH_DIR/$name.time status=0 start end peak=0
  sync
  start=$EPOCHREALTIME
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M' -o "$times" "$@" >"$log" 2>&1 || status=$?
  else
    "$@" >"$log" 2>&1 || status=$?
  fi
  end=$EPOCHREALTIME
  if [ "$status" -ne 0 ]; then
    echo "bench: '$*' failed with status $status; its output:" >&2
    tail -n 20 "$log" >&2
    return "$status"
  fi
  [ -x /usr/bin/time ] && peak=$(tail -n 1 "$times")
  printf -v "${name}_wall" '%s' "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')"
  printf -v "${name}_peak_kb" '%s' "$peak"
}

# bench_best NAME PREPARE COMMAND...: PREPARE (a command, not timed) and then
# COMMAND, BENCH_REPEAT times (default 3); keeps the fastest wall time and the
# largest peak as NAME_wall and NAME_peak_kb.
bench_best() {
  local name=$1 prepare=$2 i best= peak=0 wall_var peak_var
  shift 2
  wall_var=${name}_wall
  peak_var=${name}_peak_kb
  for ((i = 0; i < ${BENCH_REPEAT:-3}; i++)); do
    $prepare
    bench_measure "$name" "$@"
    if [ -z "$best" ] || awk -v a="${!wall_var}" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=${!wall_var}; fi
    if [ "${!peak_var}" -gt "$peak" ]; then peak=${!peak_var}; fi
  done
  printf -v "$wall_var" '%s' "$best"
  printf -v "$peak_var" '%s' "$peak"
}

# bench_bytes PATH: the bytes of the files under PATH.
bench_bytes() { du -sb "$1" | cut -f1; }

# bench_figure LABEL FIGURE REFERENCE: one line of the report.
bench_figure() { printf '%-24s %-44s | %s\n' "$1" "$2" "$3"; }

# bench_note LABEL TEXT: a line that is not a figure.
bench_note() { printf '%-24s %s\n' "$1" "$2"; }

# bench_ratio A B: A / B to two places.
bench_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# bench_mib KB: kilobytes as whole MiB.
bench_mib() { awk -v k="$1" 'BEGIN { printf "%d", k / 1024 }'; }

# bench_verdict VALUE LIMIT: "ok" when VALUE <= LIMIT, else "MISSED".
bench_verdict() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l ? "ok" : "MISSED") }'; }

# bench_delivery SCALE: generates the delivery into $KVL_BENCH_DIR/delivery
# (reused while the generator and the scale are the same) and exports
# BENCH_DELIVERY and BENCH_DELIVERY_BYTES.
bench_delivery() {
  local scale=$1 size stamp
  export BENCH_DELIVERY=$KVL_BENCH_DIR/delivery
  if [ "$scale" = 1 ] || [ "$(awk -v s="$scale" 'BEGIN { print (s == 1) }')" = 1 ]; then
    size=(--size full)
  else
    size=(--scale "$scale")
  fi
  stamp="${size[*]} $(sha256sum "$BENCH_BIN/kvlgen" | cut -d' ' -f1)"
  if [ -d "$BENCH_DELIVERY" ] && [ "$(cat "$KVL_BENCH_DIR/delivery.stamp" 2>/dev/null)" = "$stamp" ]; then
    bench_note "delivery" "reused (${size[*]})"
  else
    rm -rf "$BENCH_DELIVERY" "$KVL_BENCH_DIR/delivery.stamp"
    bench_measure generate "$BENCH_BIN/kvlgen" "$BENCH_DELIVERY" "${size[@]}"
    echo "$stamp" >"$KVL_BENCH_DIR/delivery.stamp"
    bench_note "delivery" "generated (${size[*]}) in ${generate_wall} s"
  fi
  BENCH_DELIVERY_BYTES=$(bench_bytes "$BENCH_DELIVERY")
  export BENCH_DELIVERY_BYTES
  bench_note "" "$(find "$BENCH_DELIVERY" -maxdepth 1 -type f | wc -l) files, $((BENCH_DELIVERY_BYTES / 1048576)) MiB"
}

# bench_drive: an empty drive C: with the data folder and its subfolders,
# exported as BENCH_DRIVE.
bench_drive() {
  export BENCH_DRIVE=$KVL_BENCH_DIR/drive_c
  local data=$BENCH_DRIVE/KVLQM7DPROJECT folder
  mkdir -p "$data"
  for folder in OPTION1N UMAGOTOSETUP UMAGOTOEXSETUP KISHUGOTOSETUP KISHUFUKUSHO HAHAHAN HAHA HAHAN KYOSOBA \
    KYOSOBAN SHUBOBA SHUBOBAN; do
    mkdir -p "$data/$folder"
  done
}
