#!/usr/bin/env bash
# The main job: builds, generates the small sample delivery, runs the set-up
# download headless into a fresh drive folder, then every preparation step in
# one headless run, and prints a summary of what was written.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

build=${KVL_BUILD_DIR:-$top/build}/main
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target kvlgen kvlfetch kvlprep kvlfactor

work=$build/job
rm -rf "$work"
data=$work/drive_c/KVLQM7DPROJECT
mkdir -p "$work/delivery"
"$top/scripts/new-drive.sh" "$work/drive_c" >/dev/null
# The client's settings and cache stay inside the job's folder.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
unset KVL_DELIVERY

echo "== delivery"
"$build/kvlgen" "$work/delivery" --size small --outside "$data"

echo "== kvlfetch"
"$build/kvlfetch" --headless --drive-c "$work/drive_c" --delivery "$work/delivery" settings setup hs-check
touch "$work/downloaded"

echo "== kvlprep"
steps=(ra se um ks ch-br-bn sk-sire sk-hn sk-dam-dam hn se-um se-ks active expd calc show List1=0 margin)
# The category form: per surface, its option, the start month, the horse list and the set-up.
category=(category Option1 Text1=201401 extract setup-turf Option2 Text1=201401 extract setup-dirt
  Option3 Text1=201401 extract setup-jumps)
# Then each surface's categories, category and regression files.
category+=(cat-turf cat-dirt cat-jumps)
words=("${steps[@]}" "${category[@]}")
echo "kvlprep ${words[*]}"
"$build/kvlprep" --headless --drive-c "$work/drive_c" "${words[@]}" >"$work/kvlprep.out" || status=$?
# An unknown word: kvlprep said which and ran nothing, so there is nothing to sum up.
if [ "${status:-0}" -eq 2 ]; then
  echo "main: kvlprep refused a word of the main job (status 2)" >&2
  exit 2
fi
grep -v $'\t' "$work/kvlprep.out" || true
if grep -q $'\t' "$work/kvlprep.out"; then
  echo "-- the first listed horse's expanded records (first rows and columns of the grid):"
  # awk reads to the end: a reader that stops early would end the pipe with SIGPIPE.
  awk -F'\t' 'NF > 1 && shown < 12 { shown++; print "   " $1 "\t" $2 "\t" $3 "\t" $4 }' "$work/kvlprep.out"
fi
if grep -q $'^芝IC\t' "$work/kvlprep.out"; then
  echo "-- the turf categories (first rows and columns of the category grid):"
  awk -F'\t' '/^芝IC\t/ { on = 1; shown = 0 } on && shown < 8 { shown++; print "   " $1 "\t" $2 "\t" $3 "\t" $4 "\t" $5 "\t" $6 }' \
    "$work/kvlprep.out"
fi
[ "${status:-0}" -eq 0 ] || echo "kvlprep ended with status $status"

echo "== summary"
declare -A length=([RA]=1272 [SE]=555 [UM]=1577 [HN]=245 [KS]=4161 [SK]=178 [CH]=3850 [BR]=537 [BN]=477)
for kind in RA SE UM HN KS SK CH BR BN; do
  f=$data/${kind}20200101.dat
  bytes=$(stat -c %s "$f" 2>/dev/null || echo 0)
  printf '%s20200101.dat  %8d records\n' "$kind" $((bytes / length[$kind]))
done
printf 'HS20200101.dat  %8d lines\n' "$(wc -l <"$data/HS20200101.dat" 2>/dev/null || echo 0)"
for surface in SIBA DIRT SHOG; do
  f=$data/${surface}ITEM201401N2018.dat
  [ -f "$f" ] || continue
  printf '%sITEM201401N2018.dat  %8d factor records\n' "$surface" $(($(stat -c %s "$f") / 201))
done
echo "category and regression files (the outside regression's input):"
for surface in Siba Dirt Shog; do
  for name in ${surface}ItemCategory ${surface}ItemCategoryCount QA1${surface}TotalData QA1${surface}AgariData \
    QA1${surface}PaceData QA1${surface}SohaData; do
    f=$data/${name}201401N2018.dat
    [ -f "$f" ] || continue
    printf '%-40s %10d bytes\n' "${name}201401N2018.dat" "$(stat -c %s "$f")"
  done
done
echo "files written by the steps:"
(cd "$data" && find . -type f -newer "$work/downloaded" -printf '%h\n' | sort | uniq -c | sed 's|^\( *[0-9]*\) \.$|\1 (data folder)|; s|\./||')
exit "${status:-0}"
