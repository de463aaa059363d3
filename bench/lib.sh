# Helpers the figures share: timing (through plain_io run: wall time,
# processor time and peak memory), the plain references, the machine's load,
# the generated delivery, the drive, and the line each figure prints.
# Sourced by bench/run; a new figure is one more bench/figures/NN-name.sh.

# bench_measure NAME COMMAND...: runs COMMAND once after a sync and sets
# NAME_wall (seconds), NAME_cpu ((user + system) / wall), NAME_peak_kb
# (maximum resident set) and NAME_faults (minor page faults), also when it
# fails; then its status is returned and, unless BENCH_QUIET is set, its
# output shown. The command's own output goes to $KVL_BENCH_DIR/NAME.log.
bench_measure() {
  local name=$1
  shift
  local log=$KVL_BENCH_DIR/$name.log times=$KVL_BENCH_DIR/$name.time status=0 wall=0 user=0 sys=0 peak=0 minor=0
  sync
  rm -f "$times"
  "$BENCH_PLAIN" run "$times" "$@" >"$log" 2>&1 || status=$?
  if [ -s "$times" ]; then read -r wall user sys peak minor _ <"$times"; fi
  printf -v "${name}_wall" '%.3f' "$wall"
  printf -v "${name}_cpu" '%s' "$(awk -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", (w > 0 ? (u + s) / w : 0) }')"
  printf -v "${name}_peak_kb" '%s' "$peak"
  printf -v "${name}_faults" '%s' "$minor"
  if [ "$status" -ne 0 ]; then
    [ -z "${BENCH_QUIET:-}" ] || return "$status"
    echo "bench: '$*' failed with status $status; its output:" >&2
    tail -n 20 "$log" >&2
    return "$status"
  fi
}

# bench_best NAME PREPARE COMMAND...: PREPARE (a command, not timed) and then
# COMMAND, BENCH_REPEAT times (default 3); keeps the fastest run's figures
# (see bench_measure) and the largest peak; returns the last run's status.
bench_best() {
  local name=$1 prepare=$2 i best= peak=0 var cpu faults status=0
  shift 2
  var=${name}_wall
  for ((i = 0; i < ${BENCH_REPEAT:-3}; i++)); do
    $prepare
    status=0
    bench_measure "$name" "$@" || status=$?
    if [ -z "$best" ] || awk -v a="${!var}" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=${!var}
      cpu=${name}_cpu faults=${name}_faults
      cpu=${!cpu} faults=${!faults}
    fi
    var=${name}_peak_kb
    if [ "${!var}" -gt "$peak" ]; then peak=${!var}; fi
    var=${name}_wall
  done
  printf -v "${name}_wall" '%s' "$best"
  printf -v "${name}_cpu" '%s' "$cpu"
  printf -v "${name}_faults" '%s' "$faults"
  printf -v "${name}_peak_kb" '%s' "$peak"
  return "$status"
}

# bench_plain NAME read|write THREADS ROOT LIST: the plain reader or writer
# of LIST (see bench/plain_io.cpp) on THREADS threads, BENCH_REPEAT times
# after a sync, the writer into an emptied $KVL_BENCH_DIR/plain; sets
# NAME_wall to the fastest run's seconds (0 for an empty LIST).
bench_plain() {
  local name=$1 mode=$2 threads=$3 root=$4 list=$5 i best= seconds _
  if [ ! -s "$list" ]; then
    printf -v "${name}_wall" 0
    return 0
  fi
  [ "$mode" = read ] || root=$KVL_BENCH_DIR/plain
  for ((i = 0; i < ${BENCH_REPEAT:-3}; i++)); do
    [ "$mode" = read ] || rm -rf "$root"
    sync
    read -r seconds _ < <("$BENCH_PLAIN" "$mode" "$threads" "$root" "$list") || {
      echo "bench: the plain $mode of $list failed" >&2
      seconds=0
    }
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
  done
  [ "$mode" = read ] || rm -rf "$root"
  printf -v "${name}_wall" '%.3f' "$best"
}

# bench_load: the machine's load beside the benchmark: the threads of
# other programs ready to run at the benchmark's priority or above (a build
# run with nice takes little from it), averaged over half a second. The
# load average would count what the benchmark itself ran just before.
bench_load() {
  local i sum=0 n mine
  mine=$(nice)
  for ((i = 0; i < 5; i++)); do
    # The counting itself runs at the lowest priority, so it is not counted.
    # shellcheck disable=SC2016
    n=$(nice -n 19 sh -c 'cat /proc/[0-9]*/task/[0-9]*/stat 2>/dev/null | awk -v mine="$1" '"'"'
      { s = $0; sub(/^.*\) /, "", s); split(s, f, " "); if (f[1] == "R" && f[17] <= mine) n++ }
      END { print n + 0 }'"'"'' _ "$mine")
    sum=$((sum + n))
    sleep 0.1
  done
  awk -v s="$sum" 'BEGIN { printf "%.1f", s / 5 }'
}

# bench_loadavg: the load averages over 1, 5 and 15 minutes.
bench_loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

# bench_calm: waits until bench_load is at most BENCH_LOAD_LIMIT (default 2),
# for about BENCH_LOAD_WAIT seconds at most (default 10); prints the last
# load seen.
bench_calm() {
  local load waited=0
  while load=$(bench_load) && awk -v l="$load" -v m="${BENCH_LOAD_LIMIT:-2}" 'BEGIN { exit !(l > m) }' &&
    [ "$waited" -lt "${BENCH_LOAD_WAIT:-10}" ]; do
    sleep 0.5
    waited=$((waited + 1))
  done
  printf '%s' "$load"
}

# bench_bytes PATH: the bytes of the files under PATH.
bench_bytes() { du -sb "$1" | cut -f1; }

# bench_figure LABEL FIGURE REFERENCE: one line of the report.
bench_figure() { printf '%-28s %-44s | %s\n' "$1" "$2" "$3"; }

# bench_note LABEL TEXT: a line that is not a figure.
bench_note() { printf '%-28s %s\n' "$1" "$2"; }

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
# whose first use was a read (a read, also one finding an empty file at its
# end, or a mapping) before any write, truncation or removal, one a line
# relative to root, into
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
    if (ret >= 0) first_use(fd_path(line), "r")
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
