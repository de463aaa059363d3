# The preparation program's steps in the main job's order (the category
# form's: opened anew for each, its loading included), each at the run's
# scale and at one eighth of it. Each side has its own drive: one download,
# then the steps in order, each step once. A step's reference, in the same
# run and on the same drive: cp of the files it read plus cp -r of a folder
# holding a copy of the files it wrote ("計算": cp -r of UMAGOTOSETUP).
# What a step read is told by access times: every file's is set to 1970
# before it, so that relatime updates each file it reads.
if [ ! -x "$BENCH_BIN/kvlprep" ] || [ ! -x "$BENCH_BIN/kvlfetch" ]; then
  bench_note "02 steps" "skip: kvlprep or kvlfetch is not built yet"
  return 0
fi

steps_help=$("$BENCH_BIN/kvlprep" --help)
steps_sides=(eighth full)
declare -A steps_scale=([full]=$BENCH_SCALE [eighth]=$BENCH_SCALE_EIGHTH)
declare -A steps_drive=()

# steps_prepare SIDE: the side's delivery, a fresh drive with the inputs
# prepared outside the system, and the set-up download with the market check.
steps_prepare() {
  local side=$1 name=delivery saved=${BENCH_DRIVE:-} wall
  # The run's own delivery is already there.
  if [ "$side" != full ]; then
    name=delivery-$side
    bench_generate "${steps_scale[$side]}" "$name"
  fi
  local drive=$KVL_BENCH_DIR/prep-$side
  rm -rf "$drive"
  bench_drive "prep-$side"
  BENCH_DRIVE=$saved
  cp -r "$KVL_BENCH_DIR/$name.outside/." "$drive/KVLQM7DPROJECT/"
  # The client's cache is filled once per delivery and kept between runs.
  bench_measure "prepare_$side" env KVL_DELIVERY="$KVL_BENCH_DIR/$name" XDG_CONFIG_HOME="$KVL_BENCH_DIR/config-$side" \
    XDG_CACHE_HOME="$KVL_BENCH_DIR/cache-$side" "$BENCH_BIN/kvlfetch" --headless --drive-c "$drive" setup hs-check
  steps_drive[$side]=$drive
  wall=prepare_${side}_wall
  bench_note "" "drive at ${steps_scale[$side]}: downloaded in ${!wall} s"
}

# steps_files LIST: "FILES BYTES" of the NUL-separated paths in LIST
# (relative to the data folder, which is the current folder).
steps_files() { xargs -0 -r stat -c %s <"$1" | awk '{ n++; b += $1 } END { printf "%d %d", n, b }'; }

# steps_run SIDE KEY WORDS...: runs the step on the side's drive and its
# reference; sets s_<KEY>_<SIDE>_{wall,peak_kb,status,ref_wall,in,out} and
# returns 1 when the step read, wrote and said nothing.
steps_run() {
  local side=$1 key=$2 drive=${steps_drive[$1]} status=0
  shift 2
  local data=$drive/KVLQM7DPROJECT marker=$KVL_BENCH_DIR/steps.marker ref=$KVL_BENCH_DIR/steps-ref
  local name=s_${key}_${side}
  printf -v "${name}_wall" 0
  printf -v "${name}_peak_kb" 0
  printf -v "${name}_ref_wall" 0
  printf -v "${name}_in" '0 0'
  printf -v "${name}_out" '0 0'
  find "$data" -type f -exec touch -a -d @0 -- {} +
  touch "$marker"
  # File times are taken from a coarse clock: keep the step off the marker's tick.
  sleep 0.02
  bench_measure "$name" "$BENCH_BIN/kvlprep" --headless --drive-c "$drive" "$@" || status=$?
  printf -v "${name}_status" '%s' "$status"
  (cd "$data" && find . -type f -newer "$marker" -printf '%P\0') >"$KVL_BENCH_DIR/steps.out"
  (cd "$data" && find . -type f -anewer "$marker" ! -newer "$marker" -printf '%P\0') >"$KVL_BENCH_DIR/steps.in"
  local in out
  in=$(cd "$data" && steps_files "$KVL_BENCH_DIR/steps.in")
  out=$(cd "$data" && steps_files "$KVL_BENCH_DIR/steps.out")
  printf -v "${name}_in" '%s' "$in"
  printf -v "${name}_out" '%s' "$out"
  if [ "$in" = "0 0" ] && [ "$out" = "0 0" ] && [ ! -s "$KVL_BENCH_DIR/$name.log" ]; then return 1; fi

  rm -rf "$ref"
  mkdir -p "$ref/src" "$ref/in"
  if [ "$key" = calc ]; then
    bench_measure "${name}_ref" cp -r "$data/UMAGOTOSETUP" "$ref/out"
  else
    (cd "$data" && xargs -0 -r cp --parents -t "$ref/src" <"$KVL_BENCH_DIR/steps.out")
    # The reference reads its inputs from the same drive, through cp.
    # shellcheck disable=SC2016
    bench_measure "${name}_ref" bash -c 'cd "$1" && xargs -0 -r cp --parents -t "$2/in" <"$3" && cp -r "$2/src" "$2/out"' \
      _ "$data" "$ref" "$KVL_BENCH_DIR/steps.in"
  fi
  rm -rf "$ref"
}

# steps_mib "FILES BYTES": "FILES files BYTES MiB".
steps_mib() { awk -v n="${1% *}" -v b="${1#* }" 'BEGIN { printf "%d files %d MiB", n, b / 1048576 }'; }

bench_note "02 steps" "each side: the step, then cp of what it read + cp -r of a copy of what it wrote"
for side in "${steps_sides[@]}"; do steps_prepare "$side"; done

for step in ra se um ks ch-br-bn sk-sire sk-hn sk-dam-dam hn se-um se-ks active "expd calc" "expd show" margin \
  "category Option1 Text1=201401 extract" "category setup-turf" "category Option2 Text1=201401 extract" \
  "category setup-dirt" "category Option3 Text1=201401 extract" "category setup-jumps"; do
  read -ra words <<<"$step"
  key=${words[-1]//-/_}
  # One "抽出" per surface, named by its option.
  [ "$key" = extract ] && key=extract_${words[1]}
  label="02 ${step/ Text1=201401/}"
  missing=
  for w in "${words[@]}"; do
    grep -qE "(^| )${w%%=*}( |$)" <<<"$steps_help" || missing+=" ${w%%=*}"
  done
  if [ -n "$missing" ]; then
    bench_note "$label" "skip: no button${missing} in kvlprep --help yet"
    continue
  fi
  if ! steps_run eighth "$key" "${words[@]}"; then
    bench_note "$label" "skip: the button has no effect yet (read, wrote and said nothing)"
    continue
  fi
  steps_run full "$key" "${words[@]}" || true

  f=s_${key}_full e=s_${key}_eighth
  fw=${f}_wall fp=${f}_peak_kb fr=${f}_ref_wall ew=${e}_wall ep=${e}_peak_kb er=${e}_ref_wall
  ratio=$(bench_ratio "${!fw}" "${!fr}")
  growth=$(bench_ratio "${!fw}" "${!ew}")
  reference=ref
  [ "$key" = calc ] && reference="cp -r UMAGOTOSETUP"
  bench_figure "$label" \
    "$(printf '%8.3f s %5d MiB  1/8 %7.3f s %4d MiB' "${!fw}" "$(bench_mib "${!fp}")" "${!ew}" "$(bench_mib "${!ep}")")" \
    "$reference ${!fr} s (1/8 ${!er} s)  x$ratio (goal <= 3: $(bench_verdict "$ratio" 3))  x$growth of 1/8 (goal <= 10: $(bench_verdict "$growth" 10))  peak goal < 2 GiB: $(bench_verdict "${!fp}" 2097151)"
  in=${f}_in out=${f}_out
  bench_note "" "read $(steps_mib "${!in}"), wrote $(steps_mib "${!out}")"
  for side in "${steps_sides[@]}"; do
    st=s_${key}_${side}_status
    if [ "${!st}" -ne 0 ]; then
      bench_note "" "at ${steps_scale[$side]}: exit status ${!st}: $(tail -n 1 "$KVL_BENCH_DIR/s_${key}_${side}.log")"
    fi
  done
done
