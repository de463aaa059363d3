# The category form's loading, beside cat of the files it reads as it opens,
# and a headless start-up, beside kvlprep --version. The loading is a
# headless "category" (the form opens, nothing is pressed) less a headless
# run that opens no form (kvlprep --headless with no word), each the fastest
# of BENCH_REPEAT runs on the drive of figure 02 at the run's scale, after
# its steps. What the form reads comes from the untimed pass of figure 02.
form_drive=${steps_drive[full]:-}
form_rules=${steps_traces:-}/category_form.rules
if [ -z "$form_drive" ] || [ ! -f "$form_rules" ] || [ "${steps_count:-0}" -eq 0 ]; then
  bench_note "04 category form" "skip: the steps of figure 02 or their traced pass did not run"
else
  form_list=$KVL_BENCH_DIR/category_form.reads
  : >"$KVL_BENCH_DIR/steps.none"
  steps_derive "$form_rules" "$form_drive" "$KVL_BENCH_DIR/steps.none" "$form_list"
  mapfile -t form_files < <(sed "s#^#$form_drive/#" "$form_list")
  form_status=0
  bench_best form_open "" "$BENCH_BIN/kvlprep" --headless --drive-c "$form_drive" category || form_status=$?
  bench_best form_none "" "$BENCH_BIN/kvlprep" --headless --drive-c "$form_drive" || form_status=$?
  # shellcheck disable=SC2016
  bench_best form_cat "" sh -c 'exec cat -- "$@" >/dev/null' cat "${form_files[@]}" || form_status=$?
  loading=$(awk -v a="$form_open_wall" -v b="$form_none_wall" 'BEGIN { printf "%.3f", a - b }')
  ratio=$(bench_ratio "$loading" "$form_cat_wall")
  bench_figure "04 category form loading" \
    "$(printf '%8.3f s = %.3f - %.3f  peak %4d MiB' "$loading" "$form_open_wall" "$form_none_wall" "$(bench_mib "$form_open_peak_kb")")" \
    "cat $form_cat_wall s of $(steps_mib "$(cd "$form_drive" && steps_files "$form_list")")  x$ratio (goal <= 3: $(bench_verdict "$ratio" 3))"
  [ "$form_status" -eq 0 ] || bench_note "" "a run ended with status $form_status (see form_*.log)"
fi

# A step on an empty drive: the process starts, finds no data folder and
# says so; within 2 times --version in time and in page faults.
form_empty=$KVL_BENCH_DIR/empty-drive
rm -rf "$form_empty"
mkdir -p "$form_empty"
BENCH_QUIET=1 bench_best startup_ks "" "$BENCH_BIN/kvlprep" --headless --drive-c "$form_empty" ks || true
bench_best startup_version "" "$BENCH_BIN/kvlprep" --version || true
ratio=$(bench_ratio "$startup_ks_wall" "$startup_version_wall")
faults=$(bench_ratio "$startup_ks_faults" "$startup_version_faults")
bench_figure "04 start-up (ks, empty drive)" \
  "$(printf '%8.3f s  %6d page faults' "$startup_ks_wall" "$startup_ks_faults")" \
  "--version $startup_version_wall s, $startup_version_faults page faults: x$ratio in time (goal <= 2: $(bench_verdict "$ratio" 2)), x$faults in page faults (goal <= 2: $(bench_verdict "$faults" 2))"
