# The preparation program's steps in the main job's order (the category
# form's opened anew for each, its loading included), each at the run's
# scale and at one eighth of it. Each side has its own drive: one download,
# then the steps in order, each step once. A step's reference, in the same
# run and on the same drive: cp of the files it read ("in") plus cp -r of a
# folder holding a copy of the files it wrote ("out"), timed apart.
# What a step read is known from a first, untimed pass of the same chain on
# a drive of its own, each step under strace -f: the files whose first use
# was a read; that pass also gives each step's system calls per file written.
# What a step wrote is what its timed run changed.
if [ ! -x "$BENCH_BIN/kvlprep" ] || [ ! -x "$BENCH_BIN/kvlfetch" ]; then
  bench_note "02 steps" "skip: kvlprep or kvlfetch is not built yet"
  return 0
fi

# One line per step: its words as kvlprep takes them, then its goal: the
# reference it is held to (ref: in + out; in; out), the ratio allowed and the
# peak allowed in MiB. Every step is also held to 10 times its one-eighth
# time. A new step is one more line.
steps_table=(
  "ra              in+out 3    400"
  "se              in     2    400"
  "um              out    1.2  400"
  "ks              in+out 3    2048"
  "ch-br-bn        in+out 3    2048"
  "sk-sire         in+out 3    400"
  "sk-hn           in+out 3    2048"
  "sk-dam-dam      in+out 3    2048"
  "hn              in+out 3    2048"
  "se-um           out    1.2  400"
  "se-ks           in+out 3    400"
  "active          in+out 3    2048"
  "expd calc       in+out 1.5  400"
  "expd show       in+out 3    2048"
  "margin          in+out 3    2048"
  "category Option1 Text1=201401 extract  in 3 2048"
  "category setup-turf                     in 3 2048"
  "category Option2 Text1=201401 extract  in 3 2048"
  "category setup-dirt                     in 3 2048"
  "category Option3 Text1=201401 extract  in 3 2048"
  "category setup-jumps                    in 3 2048"
)
steps_growth_goal=10

steps_help=$("$BENCH_BIN/kvlprep" --help)
steps_sides=(eighth full)
declare -A steps_scale=([full]=$BENCH_SCALE [eighth]=$BENCH_SCALE_EIGHTH)
declare -A steps_drive=()
steps_traces=$KVL_BENCH_DIR/traces
steps_traced=1
if ! bench_need strace strace; then
  steps_traced=0
  bench_note "02 steps" "strace is missing and could not be installed (install-strace.log): what a step read is unknown, its reference copies only what it wrote"
fi

# steps_parse LINE: the table line's words (steps_words), key, reference,
# ratio and peak goals.
steps_parse() {
  local fields
  read -ra fields <<<"$1"
  steps_peak_goal=${fields[-1]}
  steps_ratio_goal=${fields[-2]}
  steps_reference=${fields[-3]}
  steps_words=("${fields[@]:0:${#fields[@]}-3}")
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

# steps_files LIST: "FILES BYTES" of the NUL-separated paths in LIST
# (relative to the current folder) that exist.
steps_files() {
  tr '\n' '\0' <"$1" | xargs -0 -r stat -c %s -- 2>/dev/null | awk '{ n++; b += $1 } END { printf "%d %d", n, b }'
}

# steps_written DRIVE MARKER OUT: the files under DRIVE changed after MARKER,
# one a line relative to DRIVE, into OUT.
steps_written() { (cd "$1" && find . -type f -newer "$2" -printf '%P\n') >"$3"; }

# steps_mark: a fresh marker; file times are taken from a coarse clock, so
# the step is kept off the marker's tick.
steps_mark() {
  touch "$KVL_BENCH_DIR/steps.marker"
  sleep 0.02
}

# steps_trace_side SIDE: the untimed pass: a fresh drive, every step of the
# table in order under strace, each one's reads, calls and writes kept as
# $steps_traces/SIDE/KEY.{reads,calls,wrote,log}; the drive is removed after.
steps_trace_side() {
  local side=$1 line drive dir=$steps_traces/$1
  rm -rf "$dir"
  mkdir -p "$dir"
  steps_prepare "$side"
  drive=${steps_drive[$side]}
  for line in "${steps_table[@]}"; do
    steps_parse "$line"
    [ -z "$(steps_missing)" ] || continue
    steps_mark
    bench_trace "$drive" "$dir/$steps_key" "$BENCH_BIN/kvlprep" --headless --drive-c "$drive" "${steps_words[@]}" || true
    steps_written "$drive" "$KVL_BENCH_DIR/steps.marker" "$dir/$steps_key.wrote"
  done
  rm -rf "$drive"
}

# steps_missing: the step's words that kvlprep --help does not list.
steps_missing() {
  local w missing=
  for w in "${steps_words[@]}"; do
    grep -qE "(^| )${w%%=*}( |$)" <<<"$steps_help" || missing+=" ${w%%=*}"
  done
  printf '%s' "$missing"
}

# steps_run SIDE: runs the parsed step on the side's drive and its reference;
# sets s_<KEY>_<SIDE>_{wall,peak_kb,status,in_wall,out_wall,ref_wall,in,out}
# and returns 1 when the step read, wrote and said nothing.
steps_run() {
  local side=$1 drive=${steps_drive[$1]} status=0 trace=$steps_traces/$1/$steps_key
  local marker=$KVL_BENCH_DIR/steps.marker ref=$KVL_BENCH_DIR/steps-ref
  local name=s_${steps_key}_${side} reads=$KVL_BENCH_DIR/steps.in wrote=$KVL_BENCH_DIR/steps.out var
  for var in wall peak_kb in_wall out_wall ref_wall; do printf -v "${name}_$var" 0; done
  steps_mark
  bench_measure "$name" "$BENCH_BIN/kvlprep" --headless --drive-c "$drive" "${steps_words[@]}" || status=$?
  printf -v "${name}_status" '%s' "$status"
  steps_written "$drive" "$marker" "$wrote"
  # What the traced pass read and this drive still holds.
  : >"$reads"
  if [ -f "$trace.reads" ]; then
    (cd "$drive" && tr '\n' '\0' <"$trace.reads" | xargs -0 -r ls -d -- 2>/dev/null) >"$reads" || true
  fi
  local in out
  in=$(cd "$drive" && steps_files "$reads")
  out=$(cd "$drive" && steps_files "$wrote")
  printf -v "${name}_in" '%s' "$in"
  printf -v "${name}_out" '%s' "$out"
  # Without the traced pass a step that only reads cannot be told from one without effect.
  if [ "$in" = "0 0" ] && [ "$out" = "0 0" ] && [ ! -s "$KVL_BENCH_DIR/$name.log" ] && [ "$steps_traced" = 1 ]; then
    return 1
  fi
  cp "$reads" "$KVL_BENCH_DIR/$name.reads"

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
  printf -v "${name}_ref_wall" '%s' "$(awk -v a="${!iw}" -v b="${!ow}" 'BEGIN { printf "%.3f", a + b }')"
}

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

# steps_calls SIDE: the traced run's system calls per file it wrote, the
# largest six by name.
steps_calls() {
  local trace=$steps_traces/$1/$steps_key files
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

# The run's own delivery is already there.
for side in "${steps_sides[@]}"; do
  [ "$side" = full ] || bench_generate "${steps_scale[$side]}" "delivery-$side"
done
bench_note "02 steps" "each side: the step, then in (cp of what it read) + out (cp -r of a copy of what it wrote)"
if [ "$steps_traced" = 1 ]; then
  bench_note "" "what each step read and its system calls: an untimed pass of the chain under strace -f"
  for side in "${steps_sides[@]}"; do steps_trace_side "$side"; done
  for trace in "$steps_traces"/*/*.log; do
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

steps_total=0 steps_total_ref=0 steps_count=0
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

  f=s_${key}_full e=s_${key}_eighth
  fw=${f}_wall fp=${f}_peak_kb fr=${f}_ref_wall fi=${f}_in_wall fo=${f}_out_wall
  ew=${e}_wall ep=${e}_peak_kb er=${e}_ref_wall
  case $steps_reference in
    in) against=${!fi} ;;
    out) against=${!fo} ;;
    *) against=${!fr} ;;
  esac
  ratio=$(bench_ratio "${!fw}" "$against")
  growth=$(bench_ratio "${!fw}" "${!ew}")
  bench_figure "$label" \
    "$(printf '%8.3f s %5d MiB  1/8 %7.3f s %4d MiB' "${!fw}" "$(bench_mib "${!fp}")" "${!ew}" "$(bench_mib "${!ep}")")" \
    "ref ${!fr} s = in ${!fi} + out ${!fo} (1/8 ${!er} s)  x$ratio of $steps_reference (goal <= $steps_ratio_goal: $(bench_verdict "$ratio" "$steps_ratio_goal"))  x$growth of 1/8 (goal <= $steps_growth_goal: $(bench_verdict "$growth" "$steps_growth_goal"))  peak goal <= $steps_peak_goal MiB: $(bench_verdict "${!fp}" $((steps_peak_goal * 1024)))"
  in=${f}_in out=${f}_out
  where=$(steps_where "$KVL_BENCH_DIR/$f.reads")
  bench_note "" "read $(steps_mib "${!in}")${where:+ ($where)}, wrote $(steps_mib "${!out}")"
  calls=$(steps_calls full)
  [ -z "$calls" ] || bench_note "" "untimed under strace: $calls"
  traced=$steps_traces/full/$key.wrote
  if [ -f "$traced" ] && [ "$(wc -l <"$traced")" -ne "${!out%% *}" ]; then
    bench_note "" "the traced pass wrote $(wc -l <"$traced") files, the timed run ${!out%% *}"
  fi
  for side in "${steps_sides[@]}"; do
    st=s_${key}_${side}_status
    if [ "${!st}" -ne 0 ]; then
      bench_note "" "at ${steps_scale[$side]}: exit status ${!st}: $(tail -n 1 "$KVL_BENCH_DIR/s_${key}_${side}.log")"
    fi
  done
  steps_total=$(awk -v a="$steps_total" -v b="${!fw}" 'BEGIN { printf "%.3f", a + b }')
  steps_total_ref=$(awk -v a="$steps_total_ref" -v b="${!fr}" 'BEGIN { printf "%.3f", a + b }')
  steps_count=$((steps_count + 1))
done

# The whole chain: the set-up download of figure 01 and every step above at
# the run's scale, beside the sum of their references.
if [ "$steps_count" -gt 0 ] && [ -n "${download_wall:-}" ] && [ -n "${copy_wall:-}" ]; then
  chain=$(awk -v a="$download_wall" -v b="$steps_total" 'BEGIN { printf "%.3f", a + b }')
  chain_ref=$(awk -v a="$copy_wall" -v b="$steps_total_ref" 'BEGIN { printf "%.3f", a + b }')
  ratio=$(bench_ratio "$chain" "$chain_ref")
  bench_figure "02 chain" \
    "$(printf '%8.3f s = download %.3f + %d steps %.3f' "$chain" "$download_wall" "$steps_count" "$steps_total")" \
    "references $chain_ref s = cp -r $copy_wall + steps $steps_total_ref  x$ratio (goal <= 1: $(bench_verdict "$ratio" 1))"
fi
