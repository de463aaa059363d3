# The preparation program's steps in the main job's order (the category
# form's opened anew for each, its loading included), each at the run's
# scale and at one eighth of it, with KVL_THREADS unset (every core, up to
# 16). Each side has its own drive: one download, then the steps in order,
# each step once, again when the machine was loaded as it started. A step's
# references, in the same run and on the same drive, right after it:
# - plain, on 1 thread and on as many as the step: the plain reader of the
#   files it read plus the plain writer of files of the same folders, names
#   and sizes as those it wrote (bench/plain_io.cpp);
# - cp: cp of the files it read ("in") plus cp -r of a folder holding a copy
#   of the files it wrote ("out"), as the earlier figures had.
# What a step read is known from a first, untimed pass of the chain at one
# eighth, each step under strace -f: the files whose first use was a read.
# The reads at the run's scale are derived from it: per folder, all of its
# files, those named in a list the step read, or the same share of them.
# That pass also gives each step's system calls per file written. What a step
# wrote is what its timed run changed. The chain's floor follows, from the
# rates of the plain references and of the disk measured in this run.
if [ ! -x "$BENCH_BIN/kvlprep" ] || [ ! -x "$BENCH_BIN/kvlfetch" ]; then
  bench_note "02 steps" "skip: kvlprep or kvlfetch is not built yet"
  return 0
fi

# One line per step: its words as kvlprep takes them, then its goals after
# "|": plain<=R (R times its plain reference on as many threads as the step),
# cp<=R (its cp in + out), cp-in<=R (its cp in), eighth<=R (R times its time
# at one eighth). No step is above steps_peak_goal MiB. A new step is one
# more line.
steps_table=(
  "ra                                     | cp<=3"
  "se                                     | cp-in<=2 eighth<=10"
  "um                                     | plain<=1.3"
  "ks                                     | cp<=3"
  "ch-br-bn                               | cp<=3"
  "sk-sire                                | plain<=1.3 cp<=3"
  "sk-hn                                  | plain<=1.3"
  "sk-dam-dam                             | plain<=1.3"
  "hn                                     | cp<=3"
  "se-um                                  | plain<=1.3"
  "se-ks                                  | plain<=1.3 cp<=3"
  "active                                 | plain<=1.3"
  "expd calc                              | plain<=1.3"
  "expd show                              | plain<=1.3"
  "margin                                 | plain<=1.3"
  "category Option1 Text1=201401 extract  | plain<=1.3"
  "category setup-turf                    | plain<=1.3"
  "category Option2 Text1=201401 extract  | plain<=1.3"
  "category setup-dirt                    | plain<=1.3"
  "category Option3 Text1=201401 extract  | plain<=1.3"
  "category setup-jumps                   | plain<=1.3"
  "category cat-turf                      | cp<=3"
  "category cat-dirt                      | cp<=3"
  "category cat-jumps                     | cp<=3"
)
steps_peak_goal=400
# The chain within this many times its floor on every core.
steps_floor_goal=1.5

steps_help=$("$BENCH_BIN/kvlprep" --help)
steps_sides=(eighth full)
declare -A steps_scale=([full]=$BENCH_SCALE [eighth]=$BENCH_SCALE_EIGHTH)
declare -A steps_drive=()
steps_traces=$KVL_BENCH_DIR/traces
steps_traced=1
if ! bench_need strace strace; then
  steps_traced=0
  bench_note "02 steps" "strace is missing and could not be installed (install-strace.log): what a step read is unknown, its references only write"
fi

# steps_parse LINE: the table line's words (steps_words), key and goals.
steps_parse() {
  read -ra steps_words <<<"${1%%|*}"
  read -ra steps_goals <<<"${1#*|}"
  steps_key=${steps_words[-1]//-/_}
  # One "抽出" per surface, named by its option.
  [ "$steps_key" = extract ] && steps_key=extract_${steps_words[1]}
  return 0
}

# steps_prepare SIDE: the side's delivery, a fresh drive with the inputs
# prepared outside the system, and the set-up download with the market check.
steps_prepare() {
  local side=$1 name=delivery saved=${BENCH_DRIVE:-}
  [ "$side" = full ] || name=delivery-$side
  local drive=$KVL_BENCH_DIR/prep-$side
  rm -rf "$drive"
  bench_drive "prep-$side"
  BENCH_DRIVE=$saved
  cp -r "$KVL_BENCH_DIR/$name.outside/." "$drive/KVLQM7DPROJECT/"
  # The client's cache is filled once per delivery and kept between runs.
  bench_measure "prepare_$side" env KVL_DELIVERY="$KVL_BENCH_DIR/$name" XDG_CONFIG_HOME="$KVL_BENCH_DIR/config-$side" \
    XDG_CACHE_HOME="$KVL_BENCH_DIR/cache-$side" "$BENCH_BIN/kvlfetch" --headless --drive-c "$drive" setup hs-check
  steps_drive[$side]=$drive
}

# steps_mark: a fresh marker; file times are taken from a coarse clock, so
# the step is kept off the marker's tick.
steps_mark() {
  touch "$KVL_BENCH_DIR/steps.marker"
  sleep 0.02
}

# steps_changed DRIVE OUT: what changed under DRIVE since the marker, as
# plain_io changed gives it ("c|w SIZE PATH", c for a file made since).
steps_changed() { "$BENCH_PLAIN" changed "$1" "$KVL_BENCH_DIR/steps.marker" | LC_ALL=C sort -k3 >"$2"; }

# steps_candidates DRIVE FOLDER CHANGED [nonempty]: the names of FOLDER's
# files that were there before the step (not made by it, after CHANGED),
# sorted; with "nonempty" only those holding a byte.
steps_candidates() {
  local size=()
  [ "${4:-}" != nonempty ] || size=(-size +0c)
  LC_ALL=C comm -23 <(find "$1/$2" -maxdepth 1 -type f "${size[@]}" -printf '%f\n' 2>/dev/null | LC_ALL=C sort) \
    <(awk -v f="$2/" '$1 == "c" && index($3, f) == 1 { n = substr($3, length(f) + 1); if (index(n, "/") == 0) print n }' "$3" |
      LC_ALL=C sort)
}

# steps_listed LIST SUFFIX: the names an identifier list gives ("ID" lines):
# each identifier followed by SUFFIX, sorted.
steps_listed() { { awk -F'"' -v s="$2" 'NF >= 3 { print $2 s }' "$1" 2>/dev/null || true; } | LC_ALL=C sort -u; }

# A folder of entity files: named by an identifier of five digits or more.
steps_entity='^[0-9][0-9][0-9][0-9][0-9]'

# steps_learn READS DRIVE CHANGED RULES: how the reads of READS (a traced
# step's, relative to DRIVE, which holds the drive after the step) are found
# at another scale, one rule a line: "file PATH" (a file named by text),
# "all FOLDER [nonempty]" (every file that was there, or every one holding a
# byte: a step may skip an empty file unread), "listed FOLDER LIST SUFFIX
# [nonempty]" (those named in LIST, a file of READS) or, when neither fits,
# "share FOLDER FRACTION" (as many files of FOLDER, the first by name).
steps_learn() {
  local reads=$1 drive=$2 changed=$3 rules=$4 tmp=$KVL_BENCH_DIR/learn folder suffix list found lists which
  awk -F/ -v e="$steps_entity" '$NF !~ e { print "file " $0 }' "$reads" >"$rules"
  mapfile -t lists < <(cut -d' ' -f2 "$rules")
  while read -r folder; do
    awk -v f="$folder/" 'index($0, f) == 1 { print substr($0, length(f) + 1) }' "$reads" | LC_ALL=C sort >"$tmp.read"
    suffix=$(sed 's/^[0-9]*//' "$tmp.read" | sort -u)
    found=
    for which in "" nonempty; do
      steps_candidates "$drive" "$folder" "$changed" "$which" >"$tmp.there"
      if cmp -s "$tmp.read" "$tmp.there"; then
        found="all $folder $which"
        break
      fi
      [ "$(wc -l <<<"$suffix")" -eq 1 ] || continue
      for list in "${lists[@]}"; do
        steps_listed "$drive/$list" "$suffix" | LC_ALL=C comm -12 - "$tmp.there" >"$tmp.listed"
        if cmp -s "$tmp.read" "$tmp.listed"; then
          found="listed $folder $list $suffix $which"
          break 2
        fi
      done
    done
    if [ -z "$found" ]; then
      steps_candidates "$drive" "$folder" "$changed" >"$tmp.there"
      found="share $folder $(awk -v r="$(wc -l <"$tmp.read")" -v t="$(wc -l <"$tmp.there")" \
        'BEGIN { printf "%.6f", (t > 0 ? r / t : 0) }')"
    fi
    echo "$found" >>"$rules"
  done < <(awk -F/ -v e="$steps_entity" '$NF ~ e { sub(/\/[^\/]*$/, ""); print }' "$reads" | LC_ALL=C sort -u)
  rm -f "$tmp".*
}

# steps_derive RULES DRIVE CHANGED OUT: the files RULES find on DRIVE after
# its step (CHANGED), one a line relative to DRIVE, into OUT.
steps_derive() {
  local rules=$1 drive=$2 changed=$3 kind folder a b c
  : >"$4"
  [ -f "$rules" ] || return 0
  while read -r kind folder a b c; do
    case $kind in
      file) [ ! -e "$drive/$folder" ] || echo "$folder" ;;
      all) steps_candidates "$drive" "$folder" "$changed" "$a" | sed "s#^#$folder/#" ;;
      listed) steps_listed "$drive/$a" "$b" | LC_ALL=C comm -12 - <(steps_candidates "$drive" "$folder" "$changed" "$c") |
        sed "s#^#$folder/#" ;;
      share) steps_candidates "$drive" "$folder" "$changed" |
        awk -v f="$a" -v d="$folder/" '{ n[NR] = $0 } END { k = int(f * NR + 0.5); for (i = 1; i <= k; i++) print d n[i] }' ;;
    esac
  done <"$rules" >"$4"
}

# steps_files LIST: "FILES BYTES" of the paths in LIST (relative to the
# current folder) that exist.
steps_files() {
  tr '\n' '\0' <"$1" | xargs -0 -r stat -c %s -- 2>/dev/null | awk '{ n++; b += $1 } END { printf "%d %d", n, b }'
}

# steps_trace_side SIDE: the untimed pass: a fresh drive, every step of the
# table in order under strace, each one's reads (those still there after
# it), calls, writes and rules kept as $steps_traces/KEY.{reads,calls,wrote,
# rules,log}, and as KEY.kept the files it changed that were there before
# it; then the category form opened alone (KEY category_form); the drive is
# removed after. A step that read a file it also wrote is marked KEY.once:
# it is never run again.
steps_trace_side() {
  local side=$1 line drive dir=$steps_traces
  rm -rf "$dir"
  mkdir -p "$dir"
  steps_prepare "$side"
  drive=${steps_drive[$side]}
  for line in "${steps_table[@]}" "category |"; do
    steps_parse "$line"
    [ "$line" != "category |" ] || steps_key=category_form
    [ -z "$(steps_missing)" ] || continue
    (cd "$drive" && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$dir/before"
    steps_mark
    bench_trace "$drive" "$dir/$steps_key" "$BENCH_BIN/kvlprep" --headless --drive-c "$drive" "${steps_words[@]}" || true
    steps_changed "$drive" "$dir/$steps_key.changed"
    # What the step read and then removed (its own record of a step under
    # way) cannot be read again by a reference.
    (cd "$drive" && tr '\n' '\0' <"$dir/$steps_key.reads" | xargs -0 -r ls -d -- 2>/dev/null | LC_ALL=C sort) \
      >"$dir/reads" || true
    mv "$dir/reads" "$dir/$steps_key.reads"
    cut -d' ' -f3 "$dir/$steps_key.changed" >"$dir/$steps_key.wrote"
    LC_ALL=C comm -12 "$dir/before" "$dir/$steps_key.wrote" >"$dir/$steps_key.kept"
    steps_learn "$dir/$steps_key.reads" "$drive" "$dir/$steps_key.changed" "$dir/$steps_key.rules"
    if [ -n "$(LC_ALL=C comm -12 <(LC_ALL=C sort "$dir/$steps_key.reads") "$dir/$steps_key.wrote")" ]; then
      touch "$dir/$steps_key.once"
    fi
  done
  rm -rf "$drive" "$dir/before"
}

# steps_missing: the step's words that kvlprep --help does not list.
steps_missing() {
  local w missing=
  for w in "${steps_words[@]}"; do
    grep -qE "(^| )${w%%=*}( |$)" <<<"$steps_help" || missing+=" ${w%%=*}"
  done
  printf '%s' "$missing"
}

# steps_set NAME VALUE: sets the variable NAME.
steps_set() { printf -v "$1" '%s' "$2"; }

# steps_run SIDE: runs the parsed step on the side's drive, again (at most
# BENCH_LOAD_TRIES more times, default 2) while the machine's load at its
# start (bench_load) was above BENCH_LOAD_LIMIT (default 2), each time on
# the drive as the first run found it: the files it made are removed and
# those it changed put back; keeps the fastest run. Then its references.
# Sets s_<KEY>_<SIDE>_{wall,cpu,peak_kb,status,load,runs}, the plain
# _{r1,w1,rn,wn}_wall, the cp _{in,out,ref}_wall, _in and _out ("FILES
# BYTES"), and returns 1 when the step read, wrote and said nothing.
steps_run() {
  local side=$1 drive=${steps_drive[$1]} status trace=$steps_traces/$steps_key load runs=0 var loaded
  local ref=$KVL_BENCH_DIR/steps-ref name=s_${steps_key}_${side} try=s_try kept=$KVL_BENCH_DIR/steps-kept
  local changed=$KVL_BENCH_DIR/steps.changed reads=$KVL_BENCH_DIR/$name.reads wrote=$KVL_BENCH_DIR/steps.out
  for var in wall cpu peak_kb in_wall out_wall ref_wall r1_wall w1_wall rn_wall wn_wall; do steps_set "${name}_$var" 0; done
  steps_set "${name}_wall" ""
  rm -rf "$kept"
  while :; do
    if [ "$runs" -eq 0 ]; then load=$(bench_load); else load=$(bench_calm); fi
    loaded=0
    if awk -v l="$load" -v m="${BENCH_LOAD_LIMIT:-2}" 'BEGIN { exit !(l > m) }' && [ "$runs" -lt "${BENCH_LOAD_TRIES:-2}" ] &&
      [ ! -e "$trace.once" ]; then
      loaded=1
      # What the step changes of earlier files, kept for the next run.
      if [ "$runs" -eq 0 ] && [ -s "$trace.kept" ]; then
        mkdir -p "$kept"
        (cd "$drive" && tr '\n' '\0' <"$trace.kept" | xargs -0 -r cp --parents -t "$kept" 2>/dev/null) || true
      fi
    fi
    steps_mark
    status=0
    bench_measure "$try" "$BENCH_BIN/kvlprep" --headless --drive-c "$drive" "${steps_words[@]}" || status=$?
    runs=$((runs + 1))
    var=${name}_wall
    if [ -z "${!var}" ] || awk -v a="$s_try_wall" -v b="${!var}" 'BEGIN { exit !(a < b) }'; then
      for var in wall cpu peak_kb; do
        local from=s_try_$var
        steps_set "${name}_$var" "${!from}"
      done
      steps_set "${name}_load" "$load"
      steps_set "${name}_status" "$status"
      cp "$KVL_BENCH_DIR/$try.log" "$KVL_BENCH_DIR/$name.log"
    fi
    steps_changed "$drive" "$changed"
    [ "$loaded" -eq 1 ] || break
    # The next run finds the drive as this one did.
    (cd "$drive" && awk '$1 == "c" { printf "%s%c", $3, 0 }' "$changed" | xargs -0 -r rm -f --)
    [ ! -d "$kept" ] || cp -r "$kept/." "$drive/"
  done
  rm -rf "$kept"
  steps_set "${name}_runs" "$runs"
  awk '{ print $2, $3 }' "$changed" >"$wrote.sized"
  cut -d' ' -f2 "$wrote.sized" >"$wrote"
  steps_derive "$trace.rules" "$drive" "$changed" "$reads"
  local in out
  in=$(cd "$drive" && steps_files "$reads")
  out=$(awk '{ n++; b += $1 } END { printf "%d %d", n, b }' "$wrote.sized")
  steps_set "${name}_in" "$in"
  steps_set "${name}_out" "$out"
  # Without the traced pass a step that only reads cannot be told from one without effect.
  if [ "$in" = "0 0" ] && [ "$out" = "0 0" ] && [ ! -s "$KVL_BENCH_DIR/$name.log" ] && [ "$steps_traced" = 1 ]; then
    return 1
  fi

  bench_plain "${name}_r1" read 1 "$drive" "$reads"
  bench_plain "${name}_rn" read "$BENCH_THREADS" "$drive" "$reads"
  bench_plain "${name}_w1" write 1 "$drive" "$wrote.sized"
  bench_plain "${name}_wn" write "$BENCH_THREADS" "$drive" "$wrote.sized"

  rm -rf "$ref"
  mkdir -p "$ref/src" "$ref/in"
  (cd "$drive" && tr '\n' '\0' <"$wrote" | xargs -0 -r cp --parents -t "$ref/src")
  # The reference reads the step's inputs from the same drive, through cp.
  if [ "$in" != "0 0" ]; then
    # shellcheck disable=SC2016
    bench_measure "${name}_in" bash -c 'cd "$1" && tr "\n" "\0" <"$3" | xargs -0 -r cp --parents -t "$2/in"' \
      _ "$drive" "$ref" "$reads"
  fi
  if [ "$out" != "0 0" ]; then bench_measure "${name}_out" cp -r "$ref/src" "$ref/out"; fi
  rm -rf "$ref"
  local iw=${name}_in_wall ow=${name}_out_wall
  steps_set "${name}_ref_wall" "$(steps_sum "${!iw}" "${!ow}")"
}

# steps_sum A B...: the sum, to the millisecond.
steps_sum() { printf '%s\n' "$@" | awk '{ s += $1 } END { printf "%.3f", s }'; }

# steps_where LIST: where the files of LIST (relative to the drive) lie:
# a file of the data folder by its name, a folder by its name and count,
# the largest folders first.
steps_where() {
  awk -F/ '
    { sub(/^[^\/]*\//, ""); i = index($0, "/"); k = i ? substr($0, 1, i) : $0; if (!(k in n)) order[++m] = k; n[k]++ }
    END {
      # The largest first.
      for (j = 1; j <= m; j++)
        for (i = j + 1; i <= m; i++)
          if (n[order[i]] > n[order[j]]) { k = order[i]; order[i] = order[j]; order[j] = k }
      for (j = 1; j <= m && j <= 4; j++) { k = order[j]; s = s (j > 1 ? ", " : "") k (k ~ /\/$/ ? " " n[k] : "") }
      if (m > 4) s = s sprintf(" and %d more", m - 4)
      print s
    }' "$1"
}

# steps_mib "FILES BYTES": "FILES files BYTES MiB".
steps_mib() { awk -v n="${1% *}" -v b="${1#* }" 'BEGIN { printf "%d files %d MiB", n, b / 1048576 }'; }

# steps_calls: the traced run's system calls per file it wrote, the largest
# six by name.
steps_calls() {
  local trace=$steps_traces/$steps_key files
  [ -s "$trace.calls" ] || return 0
  files=$(wc -l <"$trace.wrote")
  awk -v files="$files" '
    { total += $1 }
    NR <= 6 && (files == 0 || $1 >= files / 10) { top = top sprintf("%s%s %s", (NR > 1 ? ", " : ""), $2, files > 0 ? sprintf("%.1f", $1 / files) : $1) }
    END {
      if (files > 0) printf "%d system calls, %.1f per file written: %s\n", total, total / files, top
      else printf "%d system calls, no file written: %s\n", total, top
    }' "$trace.calls"
}

# steps_side_line SIDE: the step's figures at SIDE and its references.
steps_side_line() {
  local n=s_${steps_key}_$1 v
  local -A fig=()
  for v in wall cpu peak_kb load runs r1_wall w1_wall rn_wall wn_wall in_wall out_wall ref_wall; do
    local from=${n}_$v
    fig[$v]=${!from}
  done
  local again=
  [ "${fig[runs]}" -eq 1 ] || again=" (best of ${fig[runs]})"
  printf '%-4s %8.3f s  cpu %5.2f  peak %4d MiB  load %4.1f%s | plain T=1 %.3f s (r %.3f + w %.3f)  T=%d %.3f s (r %.3f + w %.3f)  cp %.3f s (in %.3f + out %.3f)' \
    "$([ "$1" = full ] && echo full || echo 1/8)" "${fig[wall]}" "${fig[cpu]}" "$(bench_mib "${fig[peak_kb]}")" "${fig[load]}" "$again" \
    "$(steps_sum "${fig[r1_wall]}" "${fig[w1_wall]}")" "${fig[r1_wall]}" "${fig[w1_wall]}" \
    "$BENCH_THREADS" "$(steps_sum "${fig[rn_wall]}" "${fig[wn_wall]}")" "${fig[rn_wall]}" "${fig[wn_wall]}" \
    "${fig[ref_wall]}" "${fig[in_wall]}" "${fig[out_wall]}"
}

# steps_goals: the step's goals with their figures at the run's scale, then
# its other ratios in brackets.
steps_goals() {
  local f=s_${steps_key}_full e=s_${steps_key}_eighth goal kind limit ratio shown=" plain cp cp-in eighth " text= other=
  local fw=${f}_wall fp=${f}_peak_kb ew=${e}_wall
  local plain1 plainn cp=${f}_ref_wall cpin=${f}_in_wall
  plain1=$(steps_sum "$(steps_var "$f" r1_wall)" "$(steps_var "$f" w1_wall)")
  plainn=$(steps_sum "$(steps_var "$f" rn_wall)" "$(steps_var "$f" wn_wall)")
  declare -A against=([plain]=$plainn [cp]=${!cp} [cp-in]=${!cpin} [eighth]=${!ew})
  declare -A said=([plain]="plain T=$BENCH_THREADS" [cp]="cp" [cp-in]="cp in" [eighth]="1/8")
  for goal in "${steps_goals[@]}"; do
    kind=${goal%%<=*} limit=${goal#*<=}
    ratio=$(bench_ratio "${!fw}" "${against[$kind]}")
    text+="x$ratio of ${said[$kind]} (goal <= $limit: $(bench_verdict "$ratio" "$limit"))  "
    shown=${shown/ $kind / }
  done
  text+="peak (goal <= $steps_peak_goal MiB: $(bench_verdict "${!fp}" $((steps_peak_goal * 1024))))"
  other="x$(bench_ratio "${!fw}" "$plain1") of plain T=1"
  for kind in $shown; do other+=", x$(bench_ratio "${!fw}" "${against[$kind]}") of ${said[$kind]}"; done
  printf '%s  [%s]' "$text" "$other"
}

# steps_var PREFIX NAME: the value of PREFIX_NAME.
steps_var() {
  local v=$1_$2
  printf '%s' "${!v}"
}

# The run's own delivery is already there.
for side in "${steps_sides[@]}"; do
  [ "$side" = full ] || bench_generate "${steps_scale[$side]}" "delivery-$side"
done
bench_note "02 steps" "each step at the run's size and at 1/8; then, on the same drive, its plain reference on 1 and on $BENCH_THREADS threads"
bench_note "" "(r: plain reader of what it read, w: plain writer of what it wrote) and cp (in: cp of what it read, out: cp -r"
bench_note "" "of a copy of what it wrote); load: other programs' threads ready to run at the benchmark's priority as it started"
if [ "$steps_traced" = 1 ]; then
  bench_note "" "what each step read and its system calls: an untimed pass of the chain at ${steps_scale[eighth]} under strace -f"
  steps_trace_side eighth
  for trace in "$steps_traces"/*.log; do
    [ -e "$trace" ] || continue
    if [ ! -s "${trace%.log}.calls" ]; then
      bench_note "" "strace gave no summary for ${trace#"$steps_traces"/}: its read and call figures are missing"
    fi
  done
fi
for side in "${steps_sides[@]}"; do
  steps_prepare "$side"
  wall=prepare_${side}_wall
  bench_note "" "drive at ${steps_scale[$side]}: downloaded in ${!wall} s"
done
steps_loadavg_start=$(bench_loadavg)
steps_disk_best=
for ((i = 0; i < ${BENCH_REPEAT:-3}; i++)); do
  sync
  read -r seconds _ bytes < <("$BENCH_PLAIN" disk "$KVL_BENCH_DIR/disk-rate.tmp" 1024) || seconds=0
  if [ -z "$steps_disk_best" ] || awk -v a="$seconds" -v b="$steps_disk_best" 'BEGIN { exit !(a < b) }'; then
    steps_disk_best=$seconds
  fi
done
steps_disk_rate=$(awk -v s="$steps_disk_best" 'BEGIN { printf "%d", (s > 0 ? 1024 * 1048576 / s / 1e6 : 0) }')

steps_total=0 steps_total_ref=0 steps_total_cpu=0 steps_count=0
# The chain's files and the plain references' sums, for its floor.
steps_made=0 steps_made_bytes=0 steps_read=0 steps_read_bytes=0
steps_rate_w=0 steps_rate_w1=0 steps_rate_wn=0 steps_rate_r=0 steps_rate_r1=0 steps_rate_rn=0
for line in "${steps_table[@]}"; do
  steps_parse "$line"
  key=$steps_key
  label="02 ${steps_words[*]}"
  label=${label/ Text1=201401/}
  missing=$(steps_missing)
  if [ -n "$missing" ]; then
    bench_note "$label" "skip: no button${missing} in kvlprep --help yet"
    continue
  fi
  if ! steps_run eighth; then
    bench_note "$label" "skip: the button has no effect yet (read, wrote and said nothing)"
    continue
  fi
  steps_run full || true

  f=s_${key}_full
  bench_note "$label" "$(steps_side_line full)"
  bench_note "" "$(steps_side_line eighth)"
  bench_note "" "$(steps_goals)"
  in=${f}_in out=${f}_out
  where=$(steps_where "$KVL_BENCH_DIR/$f.reads")
  bench_note "" "read $(steps_mib "${!in}")${where:+ ($where)}, wrote $(steps_mib "${!out}")"
  calls=$(steps_calls)
  [ -z "$calls" ] || bench_note "" "untimed under strace at 1/8: $calls"
  trace=$steps_traces/$key
  if [ -f "$trace.reads" ]; then
    got=$KVL_BENCH_DIR/s_${key}_eighth.reads
    shares=$(awk '$1 == "share" { n = split($2, p, "/"); printf "%s%s/ %.2f", (s++ ? ", " : ""), p[n], $3 }' "$trace.rules")
    [ -z "$shares" ] || bench_note "" "reads at the run's size in part by share, the first files by name (approximate): $shares of the folder"
    if ! cmp -s <(LC_ALL=C sort "$got") <(LC_ALL=C sort "$trace.reads"); then
      bench_note "" "the reads derived at 1/8 are not the traced ones: $(wc -l <"$got") derived, $(wc -l <"$trace.reads") traced, $(LC_ALL=C comm -12 <(LC_ALL=C sort "$got") <(LC_ALL=C sort "$trace.reads") | wc -l) in both"
    fi
    e=s_${key}_eighth_out
    if [ "$(wc -l <"$trace.wrote")" -ne "${!e%% *}" ]; then
      bench_note "" "the traced pass wrote $(wc -l <"$trace.wrote") files, the timed run at 1/8 ${!e%% *}"
    fi
  fi
  if [ -e "$trace.once" ]; then bench_note "" "never run again: it reads a file it writes"; fi
  for side in "${steps_sides[@]}"; do
    st=s_${key}_${side}_status
    if [ "${!st}" -ne 0 ]; then
      bench_note "" "at ${steps_scale[$side]}: exit status ${!st}: $(tail -n 1 "$KVL_BENCH_DIR/s_${key}_${side}.log")"
    fi
  done
  fw=${f}_wall fr=${f}_ref_wall fc=${f}_cpu
  steps_total=$(steps_sum "$steps_total" "${!fw}")
  steps_total_ref=$(steps_sum "$steps_total_ref" "${!fr}")
  steps_total_cpu=$(awk -v a="$steps_total_cpu" -v w="${!fw}" -v c="${!fc}" 'BEGIN { printf "%.3f", a + w * c }')
  steps_count=$((steps_count + 1))
  read -r n b <<<"${!out}"
  steps_made=$((steps_made + n)) steps_made_bytes=$((steps_made_bytes + b))
  read -r n b <<<"${!in}"
  steps_read=$((steps_read + n)) steps_read_bytes=$((steps_read_bytes + b))
  # The rates come from the steps held to their plain references: files of
  # a folder each, the floor's own kind.
  if [[ " ${steps_goals[*]} " == *" plain<="* ]]; then
    read -r n _ <<<"${!out}"
    steps_rate_w=$((steps_rate_w + n))
    steps_rate_w1=$(steps_sum "$steps_rate_w1" "$(steps_var "$f" w1_wall)")
    steps_rate_wn=$(steps_sum "$steps_rate_wn" "$(steps_var "$f" wn_wall)")
    read -r n _ <<<"${!in}"
    steps_rate_r=$((steps_rate_r + n))
    steps_rate_r1=$(steps_sum "$steps_rate_r1" "$(steps_var "$f" r1_wall)")
    steps_rate_rn=$(steps_sum "$steps_rate_rn" "$(steps_var "$f" rn_wall)")
  fi
done
steps_loadavg_end=$(bench_loadavg)

# The whole chain: the set-up download of figure 01 and every step above at
# the run's scale, beside its floor on 1 and on every thread, and the sum of
# its cp references. floor(T) = files made / the plain writer's rate on T
# threads + files read / the plain reader's rate on T threads + bytes
# written / the disk's write rate.
if [ "$steps_count" -gt 0 ] && [ -n "${download_wall:-}" ] && [ -n "${copy_wall:-}" ]; then
  chain=$(steps_sum "$download_wall" "$steps_total")
  chain_cpu=$(awk -v c="$steps_total_cpu" -v d="$download_wall" -v dc="${download_cpu:-0}" -v t="$chain" \
    'BEGIN { printf "%.2f", (t > 0 ? (c + d * dc) / t : 0) }')
  chain_ref=$(steps_sum "$copy_wall" "$steps_total_ref")
  read -r n b <<<"${download_out:-0 0}"
  made=$((steps_made + n)) made_bytes=$((steps_made_bytes + b))
  read -r n b <<<"${download_in:-0 0}"
  read_files=$((steps_read + n)) read_bytes=$((steps_read_bytes + b))
  steps_rate() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%d", (s > 0 ? n / s : 0) }'; }
  rw1=$(steps_rate "$steps_rate_w" "$steps_rate_w1") rwn=$(steps_rate "$steps_rate_w" "$steps_rate_wn")
  rr1=$(steps_rate "$steps_rate_r" "$steps_rate_r1") rrn=$(steps_rate "$steps_rate_r" "$steps_rate_rn")
  steps_floor() {
    awk -v m="$made" -v w="$1" -v r="$read_files" -v rr="$2" -v b="$made_bytes" -v d="$steps_disk_rate" \
      'BEGIN { if (w > 0 && rr > 0 && d > 0) printf "%.3f", m / w + r / rr + b / (d * 1e6); else print 0 }'
  }
  floor1=$(steps_floor "$rw1" "$rr1") floorn=$(steps_floor "$rwn" "$rrn")
  ratio=$(bench_ratio "$chain" "$floorn")
  bench_figure "02 chain" \
    "$(printf '%8.3f s  cpu %5.2f = download %.3f + %d steps %.3f' "$chain" "$chain_cpu" "$download_wall" "$steps_count" "$steps_total")" \
    "floor(1) $floor1 s  floor($BENCH_THREADS) $floorn s  x$ratio of floor($BENCH_THREADS) (goal <= $steps_floor_goal: $(bench_verdict "$ratio" "$steps_floor_goal"))  x$(bench_ratio "$chain" "$floor1") of floor(1)"
  bench_note "" "$(printf 'floor(T) = %d files made / %d (T=1), %d (T=%d) a second + %d files read / %d, %d a second + %.2f GB written / %d MB/s' \
    "$made" "$rw1" "$rwn" "$BENCH_THREADS" "$read_files" "$rr1" "$rrn" "$(awk -v b="$made_bytes" 'BEGIN { print b / 1e9 }')" "$steps_disk_rate")"
  bench_note "" "$(printf 'the chain read %.2f GB; rates: the plain writer made %d files in %.3f s (T=1), %.3f s (T=%d), the plain reader read %d in %.3f s, %.3f s; the disk: 1 GiB flushed in %.3f s' \
    "$(awk -v b="$read_bytes" 'BEGIN { print b / 1e9 }')" "$steps_rate_w" "$steps_rate_w1" "$steps_rate_wn" "$BENCH_THREADS" \
    "$steps_rate_r" "$steps_rate_r1" "$steps_rate_rn" "$steps_disk_best")"
  bench_note "" "cp references $chain_ref s = cp -r $copy_wall + steps $steps_total_ref: x$(bench_ratio "$chain" "$chain_ref")"
  bench_note "" "load average (1, 5, 15 min) as the steps started: $steps_loadavg_start; as they ended: $steps_loadavg_end"
fi
