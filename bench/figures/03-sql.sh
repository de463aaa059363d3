# The SQL route beside the three deduplications of figure 02, on the same
# raw files of the run's drive, as a timing reference: the same keys and
# kind test in DuckDB (on every core and on one) and in sqlite3, load and
# query timed apart. Not compared byte for byte: SQL cannot make the
# unstable sort's choice among equal keys, so it keeps the first or the last
# record of each key in file order, and its record counts may differ.
sql_drive=${steps_drive[full]:-}
if [ -z "$sql_drive" ] || [ -z "${s_ra_full_wall:-}" ] || [ -z "${s_se_full_wall:-}" ] || [ -z "${s_um_full_wall:-}" ]; then
  bench_note "03 sql" "skip: the deduplications of figure 02 did not run"
  return 0
fi

# One line per deduplication: its step's key in figure 02, raw file, record
# length, record kept (first or last of a key), kinds kept, then the key's
# fields as OFFSET:WIDTH counted from 0. The data kind is at 2:1 in all.
sql_table=(
  "ra RA20200101.dat 1272 first 7BA   11:4 15:4 19:2 25:2"
  "se SE20200101.dat 555  last  7BA   11:4 15:4 25:2 28:2 30:10"
  "um UM20200101.dat 1577 first 12349 11:10"
)
sql_kind=2:1
sql_duckdb_version=1.5.6-r.1
sql_modules=$KVL_BENCH_DIR/duckdb
sql_data=$sql_drive/KVLQM7DPROJECT

# sql_duckdb_ready: the pinned DuckDB package in $sql_modules, installed
# with npm when missing; returns 1 (with a note) when it cannot be had.
sql_duckdb_ready() {
  local have
  have=$(node -p "require('$sql_modules/node_modules/@duckdb/node-api/package.json').version" 2>/dev/null || true)
  [ "$have" = "$sql_duckdb_version" ] && return 0
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    bench_note "03 sql" "no DuckDB figures: node or npm is missing"
    return 1
  fi
  echo "installing: @duckdb/node-api@$sql_duckdb_version into $sql_modules" >&2
  mkdir -p "$sql_modules"
  if ! npm install --prefix "$sql_modules" --no-audit --no-fund --no-save "@duckdb/node-api@$sql_duckdb_version" \
    >"$KVL_BENCH_DIR/install-duckdb.log" 2>&1; then
    bench_note "03 sql" "no DuckDB figures: npm install @duckdb/node-api@$sql_duckdb_version failed (install-duckdb.log)"
    return 1
  fi
}

# sql_queries: the table as bench/duckdb.mjs takes it.
sql_queries() {
  local line f
  for line in "${sql_table[@]}"; do
    read -ra f <<<"$line"
    printf '%s|%s|%s|%s|%s|%s|%s\n' "${f[0]}" "$sql_data/${f[1]}" "${f[2]}" "${f[3]}" "${f[4]}" "$sql_kind" \
      "$(
        IFS=,
        echo "${f[*]:5}"
      )"
  done
}

# sql_sqlite_script: the same loads and queries for sqlite3, each between
# two clock marks. A record is imported as one line of text; the key and the
# data kind lie in its first 40 bytes, which are ASCII, so substr's
# characters are bytes there.
sql_sqlite_script() {
  local line f field key offset width kinds
  local mark="SELECT 'mark', (julianday('now') - 2440587.5) * 86400.0;"
  for line in "${sql_table[@]}"; do
    read -ra f <<<"$line"
    key=
    for field in "${f[@]:5}"; do
      offset=${field%:*} width=${field#*:}
      key+="${key:+ || }substr(rec, $((offset + 1)), $width)"
    done
    kinds=$(sed "s/./'&', /g; s/, $//" <<<"${f[4]}")
    printf '%s\n' ".mode ascii" '.separator "\001" "\n"' "$mark" "CREATE TABLE ${f[0]}(rec TEXT);" \
      ".import $sql_data/${f[1]} ${f[0]}" "$mark" \
      "CREATE TABLE ${f[0]}_new AS SELECT rec FROM (SELECT key, rec, $([ "${f[3]}" = first ] && echo min || echo max)(rowid)" \
      "  FROM (SELECT rowid, rec, $key AS key FROM ${f[0]}) GROUP BY key)" \
      "  WHERE substr(rec, $((${sql_kind%:*} + 1)), ${sql_kind#*:}) IN ($kinds) ORDER BY key;" "$mark" \
      ".mode list" '.separator " " "\n"' "SELECT 'rows', count(*) FROM ${f[0]}_new;"
  done
}

# sql_sum KEY...: the sum of the SQL figures sql_<KEY>_... given.
sql_sum() {
  local total=0 v
  for v in "$@"; do total=$(awk -v a="$total" -v b="${!v:-0}" 'BEGIN { printf "%.3f", a + b }'); done
  printf '%s' "$total"
}

sql_engines=()
if sql_duckdb_ready; then
  sql_engines+=("duckdb_all" "duckdb_one")
fi
if bench_need sqlite3 sqlite3; then
  sql_engines+=(sqlite)
else
  bench_note "03 sql" "no sqlite3 figures: sqlite3 is missing and could not be installed (install-sqlite3.log)"
fi

declare -A sql_label=([duckdb_all]="DuckDB $(nproc) threads" [duckdb_one]="DuckDB 1 thread" [sqlite]="sqlite3")
mapfile -t sql_query_lines < <(sql_queries)
for engine in "${sql_engines[@]}"; do
  out=$KVL_BENCH_DIR/sql_$engine.out
  sync
  case $engine in
    duckdb_all) node "$top/bench/duckdb.mjs" "$sql_modules" "$(nproc)" "${sql_query_lines[@]}" >"$out" 2>&1 || true ;;
    duckdb_one) node "$top/bench/duckdb.mjs" "$sql_modules" 1 "${sql_query_lines[@]}" >"$out" 2>&1 || true ;;
    sqlite)
      # The clock marks become "load NAME S ROWS" and "query NAME S ROWS" lines.
      sql_sqlite_script | sqlite3 2>&1 | tr '\001' ' ' | awk -v names="ra se um" '
        BEGIN { split(names, name, " ") }
        $1 == "mark" { m[++k] = $2 }
        $1 == "rows" {
          i++
          printf "load %s %.3f %s\nquery %s %.3f %s\n", name[i], m[2] - m[1], "-", name[i], m[3] - m[2], $2
          k = 0
        }
        $1 != "mark" && $1 != "rows" { print }' >"$out" || true
      ;;
  esac
  if ! grep -q '^query um ' "$out"; then
    bench_note "03 sql" "${sql_label[$engine]} failed; its output: $(tail -n 3 "$out" | tr '\n' ' ')"
    continue
  fi
  while read -r what name seconds rows; do
    printf -v "sql_${engine}_${what}_${name}" '%s' "$seconds"
    printf -v "sql_${engine}_rows_${name}" '%s' "$rows"
  done < <(grep -E '^(load|query) ' "$out")
done

bench_note "03 sql" "the deduplications' keys and kind test as SQL on the raw files at ${BENCH_SCALE} (first or last of a key in file order)"
for line in "${sql_table[@]}"; do
  read -ra f <<<"$line"
  k=${f[0]} len=${f[2]}
  wall=s_${k}_full_wall
  written=$(($(stat -c %s "$sql_data/${f[1]%.dat}NEW.dat" 2>/dev/null || echo 0) / len))
  figures=
  for engine in "${sql_engines[@]}"; do
    l=sql_${engine}_load_${k} q=sql_${engine}_query_${k} r=sql_${engine}_rows_${k}
    [ -n "${!q:-}" ] || continue
    figures+="${figures:+  }${sql_label[$engine]} load ${!l} query ${!q} (${!r} kept)"
  done
  bench_figure "03 sql $k" "$(printf '%8.3f s step (%d kept)' "${!wall}" "$written")" "$figures"
done

# The goal: the three steps together within 2 times DuckDB's query on every
# core, and ahead of its load and query together. The "um" step also writes
# its horses' files, so its time overstates its deduplication.
steps3=$(sql_sum s_ra_full_wall s_se_full_wall s_um_full_wall)
if [ -n "${sql_duckdb_all_query_um:-}" ]; then
  q=$(sql_sum sql_duckdb_all_query_ra sql_duckdb_all_query_se sql_duckdb_all_query_um)
  lq=$(awk -v a="$q" -v b="$(sql_sum sql_duckdb_all_load_ra sql_duckdb_all_load_se sql_duckdb_all_load_um)" \
    'BEGIN { printf "%.3f", a + b }')
  ratio=$(bench_ratio "$steps3" "$q")
  versus=$(bench_ratio "$steps3" "$lq")
  bench_figure "03 sql ra+se+um" "$(printf '%8.3f s the three steps' "$steps3")" \
    "${sql_label[duckdb_all]}: query $q s x$ratio (goal <= 2: $(bench_verdict "$ratio" 2)), load + query $lq s x$versus (goal < 1: $(awk -v r="$versus" 'BEGIN { print (r < 1 ? "ok" : "MISSED") }'))"
  # RA and SE are deduplications alone.
  steps2=$(sql_sum s_ra_full_wall s_se_full_wall)
  q2=$(sql_sum sql_duckdb_all_query_ra sql_duckdb_all_query_se)
  bench_note "" "the um step's time includes its horses' files; ra+se alone: $steps2 s, query $q2 s x$(bench_ratio "$steps2" "$q2")"
fi
for engine in duckdb_one sqlite; do
  q=sql_${engine}_query_um
  [ -n "${!q:-}" ] || continue
  q=$(sql_sum "sql_${engine}_query_ra" "sql_${engine}_query_se" "sql_${engine}_query_um")
  l=$(sql_sum "sql_${engine}_load_ra" "sql_${engine}_load_se" "sql_${engine}_load_um")
  bench_note "" "${sql_label[$engine]}: query $q s (the steps x$(bench_ratio "$steps3" "$q")), load $l s"
done
