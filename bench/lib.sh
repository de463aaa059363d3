# Helpers the figures share: timing (peak memory by /usr/bin/time), the
# generated delivery, the drive, and the line each figure prints. Sourced by
# bench/run; a new figure is one more bench/figures/NN-name.sh.

# bench_measure NAME COMMAND...: runs COMMAND once after a sync and sets
# NAME_wall (seconds) and NAME_peak_kb (maximum resident set, 0 when unknown),
# also when it fails; then its status is returned and its output shown.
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
  # On a failure /usr/bin/time adds a line before the figure.
  if [ -x /usr/bin/time ]; then peak=$(tail -n 1 "$times"); fi
  [[ $peak =~ ^[0-9]+$ ]] || peak=0
  printf -v "${name}_wall" '%s' "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')"
  printf -v "${name}_peak_kb" '%s' "$peak"
  if [ "$status" -ne 0 ]; then
    echo "bench: '$*' failed with status $status; its output:" >&2
    tail -n 20 "$log" >&2
    return "$status"
  fi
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

# bench_generate SCALE NAME: generates a delivery into $KVL_BENCH_DIR/NAME and
# the inputs prepared outside the system into $KVL_BENCH_DIR/NAME.outside,
# both reused while the generator and the scale are the same; prints a note.
bench_generate() {
  local scale=$1 name=$2 size stamp dir=$KVL_BENCH_DIR/$2
  if [ "$(awk -v s="$scale" 'BEGIN { print (s == 1) }')" = 1 ]; then
    size=(--size full)
  else
    size=(--scale "$scale")
  fi
  stamp="${size[*]} --outside $(sha256sum "$BENCH_BIN/kvlgen" | cut -d' ' -f1)"
  if [ -d "$dir" ] && [ -d "$dir.outside" ] && [ "$(cat "$dir.stamp" 2>/dev/null)" = "$stamp" ]; then
    bench_note "$name" "reused (${size[*]})"
  else
    rm -rf "$dir" "$dir.outside" "$dir.stamp"
    bench_measure generate "$BENCH_BIN/kvlgen" "$dir" "${size[@]}" --outside "$dir.outside"
    echo "$stamp" >"$dir.stamp"
    bench_note "$name" "generated (${size[*]}) in ${generate_wall} s"
  fi
  bench_note "" "$(find "$dir" -maxdepth 1 -type f | wc -l) files, $(($(bench_bytes "$dir") / 1048576)) MiB"
}

# bench_delivery SCALE: the delivery of the run's scale (bench_generate),
# exported as BENCH_DELIVERY, BENCH_DELIVERY_BYTES and BENCH_OUTSIDE.
bench_delivery() {
  bench_generate "$1" delivery
  export BENCH_DELIVERY=$KVL_BENCH_DIR/delivery BENCH_OUTSIDE=$KVL_BENCH_DIR/delivery.outside
  BENCH_DELIVERY_BYTES=$(bench_bytes "$BENCH_DELIVERY")
  export BENCH_DELIVERY_BYTES
}

# bench_drive [NAME]: drive C: in $KVL_BENCH_DIR/NAME (default drive_c) with
# the data folder and its subfolders, exported as BENCH_DRIVE.
bench_drive() {
  export BENCH_DRIVE=$KVL_BENCH_DIR/${1:-drive_c}
  local data=$BENCH_DRIVE/KVLQM7DPROJECT folder
  mkdir -p "$data"
  for folder in OPTION1N UMAGOTOSETUP UMAGOTOEXSETUP KISHUGOTOSETUP KISHUFUKUSHO HAHAHAN HAHA HAHAN KYOSOBA \
    KYOSOBAN SHUBOBA SHUBOBAN; do
    mkdir -p "$data/$folder"
  done
}

# bench_need COMMAND PACKAGE: COMMAND on the PATH, installing the Debian
# PACKAGE when it is missing (as scripts/setup.sh does); returns 1 when it
# still is not there. The installer's output goes to install-PACKAGE.log.
bench_need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  echo "installing: $2" >&2
  {
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "$2"
  } >"$KVL_BENCH_DIR/install-$2.log" 2>&1 || true
  command -v "$1" >/dev/null 2>&1
}

# What bench_trace keeps of a trace (strace -f -C -y): the files under root
# whose first use was a read of at least one byte (read, a mapping) before
# any write, truncation or removal, one a line relative to root, into
# `reads`; the closing summary as "CALLS NAME" lines into `calls`. A call cut
# by another thread is taken whole when it resumes.
# shellcheck disable=SC2016
bench_trace_awk='
function fd_path(s,   p) {
  if (!match(s, /[0-9]+<[^>]*>/)) return ""
  p = substr(s, RSTART, RLENGTH)
  return substr(p, index(p, "<") + 1, length(p) - index(p, "<") - 1)
}
function first_use(path, how) {
  if (index(path, root) == 1 && !(path in used)) used[path] = how
}
summary {
  if ($1 ~ /^[0-9.]+$/ && $NF != "total") print $4, $NF > calls
  next
}
/^% time/ { summary = 1; next }
{
  # The process id, padded to a width that depends on the ids seen.
  pid = $1
  line = $0
  sub(/^ *[0-9]+ +/, "", line)
  if (line ~ /<unfinished \.\.\.>$/) { pending[pid] = substr(line, 1, length(line) - 16); next }
  if (match(line, /^<\.\.\. [a-z0-9_]+ resumed> */)) {
    line = pending[pid] substr(line, RLENGTH + 1)
    delete pending[pid]
  }
  name = substr(line, 1, index(line, "(") - 1)
  n = split(line, parts, " = ")
  ret = parts[n] + 0
  if (name ~ /^(read|pread64|readv|preadv|preadv2)$/) {
    if (ret > 0) first_use(fd_path(line), "r")
  } else if (name == "mmap") {
    first_use(fd_path(line), "r")
  } else if (name ~ /^(write|pwrite64|writev|pwritev|pwritev2|ftruncate|fallocate)$/) {
    first_use(fd_path(line), "w")
  } else if (name ~ /^(openat|open|creat)$/ && line ~ /O_TRUNC|^creat/ && ret >= 0) {
    first_use(fd_path(parts[n]), "w")
  } else if (name ~ /^(unlink|unlinkat|rename|renameat|renameat2)$/ && match(line, /"[^"]*"/)) {
    p = substr(line, RSTART + 1, RLENGTH - 2)
    if (p !~ /^\//) p = fd_path(line) "/" p
    first_use(p, "w")
  }
}
END {
  for (p in used) if (used[p] == "r") print substr(p, length(root) + 1) > reads
  printf "" > reads
  printf "" > calls
}'

# bench_trace ROOT PREFIX COMMAND...: runs COMMAND once, untimed, under
# strace -f -C; writes PREFIX.reads (what it read under ROOT, see above),
# PREFIX.calls (its system calls, most first) and PREFIX.log (its output).
# Returns COMMAND's status.
bench_trace() {
  local root prefix=$2 status=0 program=$KVL_BENCH_DIR/trace.awk
  root=$(cd "$1" && pwd -P)/
  shift 2
  rm -f "$prefix.reads" "$prefix.calls"
  printf '%s\n' "$bench_trace_awk" >"$program"
  # strace hands the pipe to sh: the names go in single quotes.
  strace -f -C -y -s 0 -qq \
    -o "|awk -v root='$root' -v reads='$prefix.reads' -v calls='$prefix.calls.raw' -f '$program'" \
    "$@" >"$prefix.log" 2>&1 || status=$?
  sort -k1,1nr "$prefix.calls.raw" >"$prefix.calls" 2>/dev/null || : >"$prefix.calls"
  if [ -f "$prefix.reads" ]; then sort -o "$prefix.reads" "$prefix.reads"; else : >"$prefix.reads"; fi
  rm -f "$prefix.calls.raw"
  return "$status"
}
